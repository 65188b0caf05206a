#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the acceptance fixtures and their expected decodings.

Every signal is built here from the public timing of its protocol family
(lead-in, bit coding, frame period), written as a LIRC raw-code remote, and
paired with the decodings tavrel must report for it: protocol name, device,
sub-device, OBC, the four hex values and the misc text.  The expected values
are worked out from the field values that were encoded, with the reporting
rules of each protocol (which byte is the device, how the hex value is
derived, how repeats are summarised), not by running the decoder.

tavrel hands the decoder each rendered code as a once-only signal, so every
decoding carries a repeat summary at the front of its misc text: "no repeat",
"+ 1 copy", "+ 2 dittos", ... followed by ": " and the protocol's own remark
when it has one.

Run from anywhere: python3 tests/acceptance/gen_fixtures.py
It rewrites tests/acceptance/fixtures/*.lircd.conf and
tests/acceptance/expected/*.txt.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
EXPECTED = os.path.join(HERE, "expected")

# Cases whose decoding is known to differ from the expectation while the
# decoder file is still being worked on: (fixture, remote, code) -> reason.
# The runner skips them with the reason.
KNOWN_FAILURES = {}

# ---------------------------------------------------------------------------
# Bit and value helpers


def msb(value, n):
    """The low n bits of value in reverse order."""
    r = 0
    for i in range(n):
        if value >> i & 1:
            r |= 1 << (n - 1 - i)
    return r


def lsb_bits(value, n):
    return [(value >> i) & 1 for i in range(n)]


def msb_bits(value, n):
    return [(value >> (n - 1 - i)) & 1 for i in range(n)]


def bits_value_lsb(bits):
    return sum(b << i for i, b in enumerate(bits))


def byte_of(bits, j):
    return bits_value_lsb(bits[8 * j:8 * j + 8])


def summary(frames=1, dittos=0, misc=""):
    """Repeat summary of a once-only signal, followed by the remark."""
    if frames == 1 and dittos < 1:
        text = "no repeat"
    elif frames == 2 and dittos < 1:
        text = "+ 1 copy"
    elif dittos < 1:
        text = "+ %d copies" % (frames - 1)
    elif frames == 1 and dittos == 1:
        text = "+ 1 ditto"
    elif frames == 1:
        text = "+ %d dittos" % dittos
    else:
        text = "+ %d dittos, %d copies" % (dittos, frames - 1)
    return text + (": " + misc if misc else "")


def dec(protocol, device=-1, sub=-1, obc=-1, hexes=(), misc=""):
    h = list(hexes) + [-1] * (4 - len(hexes))
    return (protocol, device, sub, obc, h[0], h[1], h[2], h[3], misc)


# ---------------------------------------------------------------------------
# Asynchronous serial reading.  Many long frames can also be explained as
# serial characters (a start bit, eight data bits, a stop bit; carrier on
# for a 0, off for a 1), and the serial test sees a frame that begins at a
# lead-in burst before the pulse-distance test sees the frame after it.  The
# expected serial decodings are worked out here with the same search the
# serial reading defines: runs of whole bit times, shortest run first, the
# bit time narrowed by every duration, at least three different run lengths,
# at least 40 bit positions before the trailing gap.


def async_search(durs, p, end, bitpos, runmask, min_t, max_t, out):
    char_bits = 10
    if bitpos >= 16 * char_bits:
        return 0
    h = bitpos % char_bits
    is_off = p % 2 == 1
    limit = char_bits - h if is_off else 9 - h
    r = float(durs[p])
    lo = max(1, int(r / max_t + 0.69999))
    hi = int(r / min_t + 0.30001)
    if p == end:
        if bitpos >= 40 and hi > limit and bin(runmask).count("1") >= 3:
            n = bitpos // char_bits + 1
            for k in range(n):
                out["bytes"][k] = 255
            out["range"] = (math.floor(min_t), math.ceil(max_t))
            return n
        return 0
    hi = min(hi, limit)
    for i in range(lo, hi + 1):
        if is_off and h + i > 8 and i < limit:
            continue
        u = max(min_t, r / (i + 0.3))
        v = min(max_t, r / (i - 0.3))
        if v < u:
            continue
        res = async_search(durs, p + 1, end, bitpos + i, runmask | 1 << i, u,
                           v, out)
        if res:
            if not is_off:
                k = bitpos // char_bits
                mask = ((((255 << i) + 1) << h) - 1) >> 1
                out["bytes"][k] &= mask & 0xFF
            return res
    return 0


def async_decoding(frame):
    """The serial decoding of one frame (its durations, the trailing gap
    last), or None; the repeat summary is added by the caller."""
    ons, offs = frame[0::2], frame[1:-1:2]
    max_dur = max(ons + offs)
    total = sum(frame[:-1])
    min_t = max_dur * 0.1075268817204301
    max_t = min(total * 0.03225806451612903,
                min(min(offs), min(ons)) * 1.4285714285714286)
    if len(ons) <= 4 or frame[-1] < 4 * max_dur or min_t > max_t:
        return None
    out = {"bytes": [0] * 16}
    n = async_search(frame, 0, len(frame) - 1, 0, 0, min_t, max_t, out)
    if not n:
        return None
    b = out["bytes"]
    name = "Async%d:%d-%d:%02X.%02X..%02X.%02X" % (
        n, out["range"][0], out["range"][1], b[0], b[1], b[n - 2], b[n - 1])
    half = n // 2
    return name, b[half - 1], b[half], b[half + 1], " ".join(
        "%02X" % x for x in b[:n])


def frames_of(durs, min_gap):
    """Splits durations (ending with a mark) at spaces of at least min_gap;
    the last frame ends in the decoder's 999999 final gap."""
    full = list(durs) + [999999]
    frames, cur = [], []
    for i, x in enumerate(full):
        cur.append(x)
        if i % 2 == 1 and x >= min_gap:
            frames.append(cur)
            cur = []
    return frames


def async_dec(frame, frames=1):
    a = async_decoding(frame)
    if a is None:
        return None
    name, d, s, o, misc = a
    return dec(name, d, s, o, [], summary(frames, 0, misc))


# ---------------------------------------------------------------------------
# Pulse trains


class Train:
    """Alternating mark/space durations; equal neighbours merge."""

    def __init__(self):
        self.d = []  # [is_mark, duration]
        self.bits = None  # the bits a frame builder sent, when it keeps them

    def add(self, mark, us):
        us = int(round(us))
        if us <= 0:
            return self
        if not self.d and not mark:
            return self  # a signal starts with its first mark
        if self.d and self.d[-1][0] == mark:
            self.d[-1][1] += us
        else:
            self.d.append([mark, us])
        return self

    def mark(self, us):
        return self.add(True, us)

    def space(self, us):
        return self.add(False, us)

    def pair(self, on, off):
        return self.mark(on).space(off)

    def duration(self):
        return sum(x[1] for x in self.d)

    def pad_to(self, period, start):
        """Space up to `period` microseconds after position `start`."""
        return self.space(start + period - self.duration())

    def durations(self):
        out = [x[1] for x in self.d]
        if self.d and not self.d[-1][0]:
            out.pop()  # the remote's gap follows the last mark
        return out


def pulse_distance(t, bits, zero, one):
    for b in bits:
        t.pair(*(one if b else zero))
    return t


def biphase(t, bits, half, one_mark_first=True, halves=None):
    """Manchester bits; `halves` may give a per-bit half length."""
    for i, b in enumerate(bits):
        h = halves[i] if halves else half
        first_mark = bool(b) == one_mark_first
        t.add(first_mark, h)
        t.add(not first_mark, h)
    return t


# ---------------------------------------------------------------------------
# Fixture model


class Remote:

    def __init__(self, name, freq, gap=100000):
        self.name, self.freq, self.gap = name, freq, gap
        self.codes = []  # (code name, durations, [expected decodings])

    def code(self, name, durations, *expected):
        self.codes.append((name, durations, list(expected)))


FIXTURE_LIST = []


def fixture(name, comment):
    remotes = []
    FIXTURE_LIST.append((name, comment, remotes))

    def remote(rname, freq, gap=100000):
        r = Remote(rname, freq, gap)
        remotes.append(r)
        return r

    return remote


# ---------------------------------------------------------------------------
# NEC family: 9000/4500 lead-in, 560 marks, 560/1690 spaces, 108 ms period.

NEC_ZERO, NEC_ONE = (560, 560), (560, 1690)


def nec_frame(t, bytes4, lead=(9000, 4500), zero=NEC_ZERO, one=NEC_ONE,
              period=108000, stop=560):
    start = t.duration()
    t.pair(*lead)
    bits = []
    for b in bytes4:
        bits += lsb_bits(b, 8)
    pulse_distance(t, bits, zero, one)
    t.mark(stop)
    t.pad_to(period, start)
    return t


def nec_ditto(t, period=108000):
    start = t.duration()
    t.pair(9000, 2250).mark(560)
    t.pad_to(period, start)
    return t


def nec_values(d, s, f, f2):
    sub = -1 if d + s == 255 else s
    return d, sub, f, msb(f2, 8)


def nec_suffix(f, f2):
    x = f ^ f2
    return {0xFF: "", 0x7F: "-y1", 0xFE: "-y2", 0x7E: "-y3"}.get(x, "-f16")


def build_nec():
    remote = fixture("nec", "NEC, NEC1, NEC2, NECx, suffixes, Pioneer, Apple,"
                     " Tivo, Anthem, 48-NEC and Aiwa")
    r = remote("NEC_TV", 38000, 108000)
    for name, d, s, f, f2, dittos, frames in [
        ("KEY_POWER", 0x04, 0xFB, 0x08, 0xF7, 0, 1),
        ("KEY_HELD", 0x04, 0xFB, 0x08, 0xF7, 2, 1),
        ("KEY_ONE_DITTO", 0x20, 0x20, 0x15, 0xEA, 1, 1),
        ("KEY_TWICE", 0x40, 0x12, 0x4A, 0xB5, 0, 2),
        ("KEY_Y1", 0x01, 0x3E, 0x10, 0x6F, 0, 1),
        ("KEY_Y1_HELD", 0x01, 0x3E, 0x10, 0x6F, 3, 1),
        ("KEY_Y2", 0x02, 0x3E, 0x11, 0x11 ^ 0xFE, 0, 1),
        ("KEY_Y3", 0x03, 0x3E, 0x12, 0x12 ^ 0x7E, 1, 1),
        ("KEY_F16", 0x83, 0x7C, 0x12, 0x34, 0, 1),
        ("KEY_F16_HELD", 0x83, 0x7C, 0x12, 0x34, 1, 1),
    ]:
        t = Train()
        for _ in range(frames):
            nec_frame(t, [d, s, f, f2])
        for _ in range(dittos):
            nec_ditto(t)
        dev, sub, obc, hx = nec_values(d, s, f, f2)
        suffix = nec_suffix(f, f2)
        remark = "OBC2=%d" % f2 if suffix == "-f16" else ""
        if dittos:
            proto = "NEC1" + suffix
        elif frames > 1:
            proto = "NEC2" + suffix
        else:
            proto = "NEC" + suffix
        r.code(name, t.durations(),
               dec(proto, dev, sub, obc, [hx],
                   summary(frames, dittos, remark)))

    # NECx: a 4500/4500 lead-in.  A frame that ends in more than 40 ms of
    # silence is NECx; repeated, NECx2.
    r = remote("NECx_TV", 38000, 108000)
    for name, d, s, f, frames in [("KEY_POWER", 0x07, 0x07, 0x02, 1),
                                  ("KEY_VOLUP", 0x07, 0x07, 0x07, 2),
                                  ("KEY_MENU", 0xE0, 0xE0, 0x1A, 3)]:
        t = Train()
        for _ in range(frames):
            nec_frame(t, [d, s, f, 255 - f], lead=(4500, 4500))
        dev, sub, obc, hx = nec_values(d, s, f, 255 - f)
        proto = "NECx2" if frames > 1 else "NECx"
        r.code(name, t.durations(),
               dec(proto, dev, sub, obc, [hx], summary(frames)))

    # Pioneer: the NEC frame at 40 kHz, repeated in full (no dittos).
    r = remote("Pioneer_AV", 40000, 108000)
    for name, d, s, f, frames in [("KEY_POWER", 0xA5, 0x5A, 0x1C, 1),
                                  ("KEY_VOLUP", 0xA5, 0x5A, 0x0A, 2)]:
        t = Train()
        for _ in range(frames):
            nec_frame(t, [d, s, f, 255 - f], lead=(8440, 4220),
                      zero=(530, 530), one=(530, 1590))
        dev, sub, obc, hx = nec_values(d, s, f, 255 - f)
        r.code(name, t.durations(),
               dec("Pioneer", dev, sub, obc, [hx], summary(frames)))

    # Apple: device 0xEE, sub-device 0x87, a 7-bit command above a parity
    # bit that makes bytes 2 and 3 hold an odd number of ones, then the
    # pairing id.
    r = remote("Apple_Remote", 38000, 108000)
    for name, f, pair_id, dittos in [("KEY_MENU", 0x01, 0x5A, 0),
                                     ("KEY_PLAY", 0x02, 0x5A, 1)]:
        c = 1 - (bin(f).count("1") + bin(pair_id).count("1")) % 2
        b2 = c | f << 1
        t = Train()
        nec_frame(t, [0xEE, 0x87, b2, pair_id])
        for _ in range(dittos):
            nec_ditto(t)
        # The Apple branch reports without absorbing dittos; a lone ditto
        # frame is no decoding of its own.
        r.code(name, t.durations(),
               dec("Apple", 0xEE, 0x87, f, [msb(255 - b2, 8)],
                   summary(1, 0, "PairID=%d" % pair_id)))

    # Tivo: device 0x85, sub-device 0x30, byte 3 = unit | ~F high nibble.
    r = remote("Tivo_DVR", 38000, 108000)
    for name, f, unit in [("KEY_TIVO", 0x40, 0), ("KEY_PLAY", 0x2C, 3)]:
        b3 = unit | ((~f >> 4) & 15) << 4
        t = Train()
        nec_frame(t, [0x85, 0x30, f, b3])
        r.code(name, t.durations(),
               dec("Tivo unit=%d" % unit, 0x85, 0x30, f,
                   [msb(255 - f, 8)], summary()))

    # Anthem: bytes 2 and 3 add up to 36.
    r = remote("Anthem_Amp", 38000, 108000)
    t = Train()
    nec_frame(t, [0x10, 0x20, 0x14, 0x10])
    r.code("KEY_POWER", t.durations(), dec("Anthem", 0x10, 0x20, 0x14, [],
                                           summary()))

    # 48-NEC: D, S, F, ~F, E, ~E after the NEC lead-in.
    r = remote("NEC48_Box", 38000, 108000)
    for name, d, s, f, e, dittos in [("KEY_OK", 0x12, 0x34, 0x56, 0x0F, 0),
                                     ("KEY_UP", 0x12, 0x34, 0x21, 0x0F, 1)]:
        t = Train()
        start = t.duration()
        t.pair(9000, 4500)
        bits = []
        for b in [d, s, f, 255 - f, e, 255 - e]:
            bits += lsb_bits(b, 8)
        pulse_distance(t, bits, NEC_ZERO, NEC_ONE)
        t.mark(560)
        t.pad_to(140000, start)
        for _ in range(dittos):
            nec_ditto(t)
        proto = "48-NEC1" if dittos else "48-NEC"
        r.code(name, t.durations(),
               dec(proto, d, s, f, [msb(255 - f, 8)],
                   summary(1, dittos, "E=%d" % e)))

    # Aiwa: 42 bits, D:8 S:5 ~D:8 ~S:5 F:8 ~F:8, 16/-8 lead-in at 550 us.
    r = remote("Aiwa_HiFi", 38000, 108000)
    for name, d, s, f, dittos in [("KEY_POWER", 0x6E, 0x00, 0x00, 0),
                                  ("KEY_PLAY", 0x6E, 0x03, 0x12, 1)]:
        t = Train()
        start = t.duration()
        t.pair(16 * 550, 8 * 550)
        bits = (lsb_bits(d, 8) + lsb_bits(s, 5) + lsb_bits(255 - d, 8) +
                lsb_bits(31 - s, 5) + lsb_bits(f, 8) + lsb_bits(255 - f, 8))
        pulse_distance(t, bits, (550, 550), (550, 1650))
        t.mark(550)
        t.space(42 * 550)
        for _ in range(dittos):
            t.pair(16 * 550, 8 * 550).mark(550).space(165 * 550)
        r.code(name, t.durations(),
               dec("Aiwa", d, s, f, [msb(f, 8)], summary(1, dittos)))


# ---------------------------------------------------------------------------
# Kaseikyo family: 3456/1728 lead-in, 432 marks, 432/1296 spaces, 48 or 56
# bits: two vendor bytes, a check nibble of the vendor bytes, then fields.

def kaseikyo_bits(byte_list):
    bits = []
    for b in byte_list:
        bits += lsb_bits(b, 8)
    return bits


def kaseikyo_frame(t, byte_list, unit=432, period=None, gap_units=173):
    start = t.duration()
    t.pair(8 * unit, 4 * unit)
    pulse_distance(t, kaseikyo_bits(byte_list), (unit, unit),
                   (unit, 3 * unit))
    t.mark(unit)
    t.space(gap_units * unit)
    return t


def vendor_nibble(m, n):
    u = m ^ n
    return (u ^ (u >> 4)) & 15


def build_kaseikyo():
    remote = fixture("kaseikyo", "Panasonic, JVC-48, Denon-K, Fujitsu,"
                     " SharpDVD, Teac-K, Mitsubishi-K, generic Kaseikyo,"
                     " 56-bit members")
    r = remote("Panasonic_TV", 37000, 130000)
    for name, d, s, f, frames in [("KEY_POWER", 0x80, 0x00, 0x3D, 1),
                                  ("KEY_MUTE", 0xA0, 0x01, 0x32, 2),
                                  ("KEY_VOLUP", 0xB0, 0x00, 0x20, 1)]:
        b = [0x02, 0x20, d, s, f, d ^ s ^ f]
        t = Train()
        for _ in range(frames):
            kaseikyo_frame(t, b)
        r.code(name, t.durations(),
               dec("Panasonic", d, s, f, [msb(255 - f, 8)], summary(frames)))

    # The Panasonic frame with a broken parity byte: still a Kaseikyo frame
    # of vendor 2.32, read with the fall-back layout.
    b = [0x02, 0x20, 0x80, 0x00, 0x3D, 0xBC]
    t = Train()
    kaseikyo_frame(t, b)
    r.code("KEY_BADPARITY", t.durations(),
           dec("??Kaseikyo-2.32", 8, 0, 0xBC, [0xBC], summary(1, 0, "G=61")))

    r = remote("JVC48_Deck", 37000, 130000)
    d, s, f = 0x02 | 0x70, 0x00, 0x1B  # high nibble 7, check nibble 2
    b = [0x03, 0x01, d, s, f, d ^ s ^ f]
    t = Train()
    kaseikyo_frame(t, b)
    r.code("KEY_PLAY", t.durations(),
           dec("JVC-48", d, s, f, [msb(255 - f, 8)], summary()))

    # Denon-K: 0:4 D:4 S:4 F:12 and a parity byte.
    r = remote("DenonK_AVR", 37000, 130000)
    for name, dd, ss, ff in [("KEY_POWER", 2, 1, 0x0A4), ("KEY_MUTE", 4, 3,
                                                         0x123)]:
        b2 = dd << 4
        b3 = ss | (ff & 15) << 4
        b4 = ff >> 4
        b = [0x54, 0x32, b2, b3, b4, b2 ^ b3 ^ b4]
        t = Train()
        kaseikyo_frame(t, b)
        r.code(name, t.durations(),
               dec("Denon-K", dd, ss, ff, [msb(255 - b4, 8)], summary()))

    # Fujitsu: 0:4 E:4 D:8 S:8 F:8.
    r = remote("Fujitsu_AC", 37000, 130000)
    for name, e, dd, ss, ff in [("KEY_ON", 0, 0x10, 0x10, 0x02),
                                ("KEY_OFF", 3, 0x10, 0x20, 0x05)]:
        b = [0x14, 0x63, e << 4, dd, ss, ff]
        t = Train()
        kaseikyo_frame(t, b)
        r.code(name, t.durations(),
               dec("Fujitsu", dd, ss if ss != dd else -1, ff,
                   [msb(255 - ff, 8)],
                   summary(1, 0, "E=%d" % e if e else "")))

    # Fujitsu-56: the same with an extra byte X before F.
    t = Train()
    b = [0x14, 0x63, 0x10, 0x30, 0x40, 0x07, 0x21]
    kaseikyo_frame(t, b)
    r.code("KEY_SWING", t.durations(),
           dec("Fujitsu-56", 0x30, 0x40, 0x21, [msb(255 - 0x21, 8)],
               summary(1, 0, "X=7 E=1")))

    # SharpDVD: 400 us unit, vendor 0xAA 0x5A, 15:4 D:4 S:8 F:8 E:4 C:4.
    r = remote("Sharp_DVD", 38000, 100000)
    # Fields whose check nibble C is 0, so that byte 5 (E and C) is 0.
    dd, ss, ff = 1, 0x11, 0x10
    c = (dd ^ (ss & 15) ^ (ss >> 4) ^ (ff & 15) ^ (ff >> 4)) & 15
    assert c == 0
    b = [0xAA, 0x5A, 0x0F | dd << 4, ss, ff, 0]
    t = Train()
    kaseikyo_frame(t, b, unit=400, gap_units=120)
    r.code("KEY_PLAY", t.durations(),
           dec("SharpDVD", dd, ss, ff, [msb(255 - ff, 8)], summary()))

    # Teac-K: vendor 0x43 0x53, then the plain sum of the nibbles.
    r = remote("Teac_CD", 37000, 130000)
    dd, ss, ff = 2, 0x05, 0x1D
    b5 = dd + (ss & 15) + (ss >> 4) + (ff & 15) + (ff >> 4)
    b = [0x43, 0x53, vendor_nibble(0x43, 0x53) | dd << 4, ss, ff, b5]
    t = Train()
    kaseikyo_frame(t, b)
    r.code("KEY_PLAY", t.durations(),
           dec("Teac-K", dd, ss, ff, [msb(255 - ff, 8), msb(255 - b5, 8)],
               summary()))

    # Mitsubishi-K: vendor 0x23 0xCB, fields shifted by a nibble.
    r = remote("MitsubishiK_TV", 37000, 130000)
    dd, ss, ff = 0x47, 0x02, 0x3C
    low = vendor_nibble(0x23, 0xCB)
    bits = (kaseikyo_bits([0x23, 0xCB]) + lsb_bits(low, 4) +
            lsb_bits(dd, 8) + lsb_bits(ss, 8) + lsb_bits(ff, 8))
    # X: 4 bits so that the nibbles from bit 28 on add up to 15 mod 16.
    b3 = bits_value_lsb(bits[24:32])
    b4 = bits_value_lsb(bits[32:40])
    nib = (b3 >> 4) + (b4 & 15) + (b4 >> 4)
    b5_low = bits_value_lsb(bits[40:44])
    x = (15 - nib - b5_low) % 16
    bits += lsb_bits(x, 4)
    t = Train()
    start = t.duration()
    t.pair(3456, 1728)
    pulse_distance(t, bits, (432, 432), (432, 1296))
    t.mark(432).space(80000)
    r.code("KEY_POWER", t.durations(),
           dec("Mitsubishi-K", dd, ss, ff, [], summary()))

    # A vendor of its own: named from its vendor bytes.
    r = remote("Kaseikyo_Other", 37000, 130000)
    m, n = 0x01, 0x10
    ss, ff, e = 0x00, 0x44, 0x3
    # Byte 2: check nibble, then a high nibble equal to the XOR of the two
    # nibbles of v = byte 3 ^ byte 4 ^ byte 5.
    b5 = e  # E in the low nibble, 0 above
    v = ss ^ ff ^ b5
    w = ((v >> 4) ^ v) & 15
    b = [m, n, vendor_nibble(m, n) | w << 4, ss, ff, b5]
    t = Train()
    kaseikyo_frame(t, b)
    r.code("KEY_ONE", t.durations(),
           dec("Kaseikyo-1.16", w, ss, ff, [msb(255 - ff, 8)],
               summary(1, 0, "E=%d" % e)))

    # Panasonic2: 56 bits, D S X F and the parity byte.
    r = remote("Panasonic56_Cam", 37000, 130000)
    dd, ss, xx, ff = 0x20, 0x01, 0x05, 0x17
    b = [0x02, 0x20, dd, ss, xx, ff, dd ^ ss ^ xx ^ ff]
    t = Train()
    kaseikyo_frame(t, b)
    r.code("KEY_REC", t.durations(),
           dec("Panasonic2", dd, ss, ff, [msb(255 - ff, 8)],
               summary(1, 0, "X=%d" % xx)))

    # JVC-56: vendor 3.1.
    dd, ss, xx, ff = 0x32, 0x02, 0x01, 0x40
    b = [0x03, 0x01, dd, ss, xx, ff, dd ^ ss ^ xx ^ ff]
    t = Train()
    kaseikyo_frame(t, b)
    r.code("KEY_JVC56", t.durations(),
           dec("JVC-56", dd, ss, ff, [msb(255 - ff, 8)],
               summary(1, 0, "X=%d" % xx)))

    # Generic 56-bit member.
    m, n = 0x01, 0x10
    ss, xx, ff, g = 0x02, 0x09, 0x30, 0x5
    v = ss ^ xx ^ ff ^ g
    w = ((v >> 4) ^ v) & 15
    b = [m, n, vendor_nibble(m, n) | w << 4, ss, xx, ff, g]
    t = Train()
    kaseikyo_frame(t, b)
    r.code("KEY_K56", t.durations(),
           dec("Kaseikyo56-1.16", w, ss, ff, [msb(255 - ff, 8)],
               summary(1, 0, "X=%d E=%d" % (xx, g & 15))))


# ---------------------------------------------------------------------------
# 16-bit and 15-bit pulse-distance families.


def build_jvc_sharp_mitsubishi():
    remote = fixture("pd16", "JVC, Sharp/Denon, Mitsubishi, G.I. Cable,"
                     " Dish Network")
    # JVC: 8400/4200 lead-in once, then D:8 F:8 frames every 59.08 ms.
    r = remote("JVC_VCR", 38000, 60000)
    for name, d, f, repeats in [("KEY_PLAY", 0x03, 0x0C, 0),
                                ("KEY_STOP", 0x03, 0x0D, 2),
                                ("KEY_FF", 0xC1, 0x35, 1)]:
        t = Train()
        t.pair(16 * 525, 8 * 525)
        for _ in range(repeats + 1):
            start = t.duration()
            pulse_distance(t, lsb_bits(d, 8) + lsb_bits(f, 8), (525, 525),
                           (525, 1575))
            t.mark(525)
            t.pad_to(46420, start)
        r.code(name, t.durations(),
               dec("JVC", d, -1, f, [255 - msb(f, 8)], summary(repeats + 1)))
    # A JVC frame without its lead-in (as a learner catches a held key).
    t = Train()
    pulse_distance(t, lsb_bits(0x03, 8) + lsb_bits(0x17, 8), (525, 525),
                   (525, 1575))
    t.mark(525)
    r.code("KEY_REW_REPEAT", t.durations(),
           dec("JVC{2}", 3, -1, 0x17, [255 - msb(0x17, 8)], summary()))

    # Sharp: 264 us marks, 792/1848 spaces, D:5 F:8 then 1:2; the partner
    # frame 40 ms later carries ~F and 2:2.
    def sharp_pair(t, d, f, first_flags, second_flags, both=True,
                   first=True):
        if first:
            pulse_distance(t, lsb_bits(d, 5) + lsb_bits(f, 8) +
                           lsb_bits(first_flags, 2), (264, 792), (264, 1848))
            t.mark(264).space(165 * 264)
        if both:
            pulse_distance(t, lsb_bits(d, 5) + lsb_bits(255 - f, 8) +
                           lsb_bits(second_flags, 2), (264, 792),
                           (264, 1848))
            t.mark(264).space(165 * 264)

    r = remote("Sharp_TV", 38000, 43560)
    for name, d, f in [("KEY_POWER", 1, 0x16), ("KEY_VOLUP", 1, 0x14),
                       ("KEY_CH", 0x1F, 0xC3)]:
        t = Train()
        sharp_pair(t, d, f, 1, 2)
        # The inverted partner is read on its own too and reported the same:
        # a copy of the first.
        r.code(name, t.durations(),
               dec("Sharp", d, -1, f, [msb(f, 8)], summary(2)))
    t = Train()
    sharp_pair(t, 2, 0x40, 1, 2, both=False)
    r.code("KEY_LONE", t.durations(),
           dec("Sharp{1}", 2, -1, 0x40, [msb(0x40, 8)], summary()))
    t = Train()
    sharp_pair(t, 2, 0x41, 1, 2, first=False)
    r.code("KEY_LONE_INVERTED", t.durations(),
           dec("Sharp{2}", 2, -1, 0x41, [msb(0x41, 8)], summary()))

    # Denon: the same timing with flags 0:2 and 3:2.
    r = remote("Denon_AVR", 38000, 43560)
    for name, d, f in [("KEY_POWER", 2, 0xE1), ("KEY_MUTE", 4, 0x5A)]:
        t = Train()
        sharp_pair(t, d, f, 0, 3)
        r.code(name, t.durations(),
               dec("Denon", d, -1, f, [msb(f, 8)], summary(2)))
    t = Train()
    sharp_pair(t, 8, 0x33, 0, 3, both=False)
    r.code("KEY_LONE", t.durations(),
           dec("Denon{1}", 8, -1, 0x33, [msb(0x33, 8)], summary()))

    # Mitsubishi: 300 us marks, 900/2100 spaces, D:8 F:8, 53.6 ms period.
    r = remote("Mitsubishi_TV", 33000, 53600)
    for name, d, f, frames in [("KEY_POWER", 0x47, 0x15, 1),
                               ("KEY_VOLUP", 0x47, 0x1E, 2)]:
        t = Train()
        for _ in range(frames):
            start = t.duration()
            pulse_distance(t, lsb_bits(d, 8) + lsb_bits(f, 8), (300, 900),
                           (300, 2100))
            t.mark(300)
            t.pad_to(53600, start)
        r.code(name, t.durations(),
               dec("Mitsubishi", d, -1, f, [255 - msb(f, 8)],
                   summary(frames)))

    # G.I. Cable: 490 us unit, 18/-9 lead-in, spaces 4.5 and 9 units,
    # F:8 D:4 C:4 with the four nibbles adding up to 0 mod 16; dittos
    # 18/-4.5 then a mark.
    r = remote("GI_Cable", 38700, 100000)
    u = 490
    for name, f, dd, dittos in [("KEY_OK", 0x0C, 0x1, 0), ("KEY_UP", 0x2B,
                                                           0x0, 2)]:
        c = (-(dd + (f & 15) + (f >> 4))) % 16
        t = Train()
        t.pair(18 * u, 9 * u)
        pulse_distance(t, lsb_bits(f, 8) + lsb_bits(dd, 4) + lsb_bits(c, 4),
                       (u, 4.5 * u), (u, 9 * u))
        t.mark(u).space(84 * u)
        for _ in range(dittos):
            t.pair(18 * u, 4.5 * u).mark(u).space(178 * u)
        proto = "G.I. Cable" if dittos else "G.I. Cable{1}"
        r.code(name, t.durations(),
               dec(proto, dd, -1, f, [msb(f, 8)], summary(1, dittos)))

    # Dish Network: 400 us unit, 1/-15 lead-in, zero 1/-7, one 1/-4;
    # F:-6 (most significant first) S:5 D:5, each frame closed by 1/-15.
    r = remote("Dish_Receiver", 57600, 6000)
    u = 400
    for name, ff, ss, dd, frames in [("KEY_GUIDE", 0x1B, 0x00, 0x01, 1),
                                     ("KEY_SELECT", 0x10, 0x03, 0x00, 2)]:
        bits = msb_bits(ff, 6) + lsb_bits(ss, 5) + lsb_bits(dd, 5)
        t = Train()
        t.pair(u, 15 * u)
        for _ in range(frames):
            pulse_distance(t, bits, (u, 7 * u), (u, 4 * u))
            t.pair(u, 15 * u)
        # The decoder reads the long (zero) bursts as ones.
        raw = [1 - b for b in bits]
        b0 = byte_of(raw, 0)
        r.code(name, t.durations(),
               dec("Dish_Network", dd, ss, ff, [msb(255 - b0, 8)],
                   summary(frames)))

    # Dishplayer: the 13-bit relative, 535 us unit, all fields most
    # significant first, zero 1/-5, one 1/-3.
    r = remote("Dishplayer_Box", 38400, 6000)
    u = 535
    for name, ff, ss, dd in [("KEY_MENU", 0x0B, 0x02, 0x1)]:
        bits = msb_bits(ff, 6) + msb_bits(ss, 5) + msb_bits(dd, 2)
        t = Train()
        t.pair(u, 11 * u)
        pulse_distance(t, bits, (u, 5 * u), (u, 3 * u))
        t.pair(u, 11 * u)
        r.code(name, t.durations(), dec("Dishplayer", dd, ss, ff, [],
                                        summary()))


# ---------------------------------------------------------------------------
# 24-bit families: RCA, Dgtec, Kathrein, Emerson/ScAtl-6/Sampo.


def build_pd24():
    remote = fixture("pd24", "RCA, RCA-38, RCA(Old), Dgtec, Kathrein,"
                     " Emerson, ScAtl-6, Sampo")
    u = 460

    def rca(t, d, f, lead_on=8 * u, frames=1):
        bits = msb_bits(d, 4) + msb_bits(f, 8) + msb_bits(15 - d, 4) + \
            msb_bits(255 - f, 8)
        for _ in range(frames):
            t.pair(lead_on, 8 * u)
            pulse_distance(t, bits, (u, 2 * u), (u, 4 * u))
            t.mark(u).space(16 * u)
            lead_on = 8 * u

    r = remote("RCA_TV", 58000, 7360)
    for name, d, f, frames in [("KEY_POWER", 0xF, 0xD5, 1),
                               ("KEY_VOLUP", 0xF, 0xF4, 2)]:
        t = Train()
        rca(t, d, f, frames=frames)
        r.code(name, t.durations(), dec("RCA", d, -1, f, [f],
                                        summary(frames)))
    t = Train()
    rca(t, 0xF, 0xD5, lead_on=40 * u)
    r.code("KEY_OLD_STYLE", t.durations(),
           dec("RCA(Old)", 0xF, -1, 0xD5, [0xD5], summary()))
    r = remote("RCA_38k", 38000, 7360)
    t = Train()
    rca(t, 0x4, 0x2A)
    r.code("KEY_MENU", t.durations(), dec("RCA-38", 4, -1, 0x2A, [0x2A],
                                          summary()))

    # Dgtec: 560 us unit, 16/-8 lead-in, D:8 F:8 ~F:8, dittos 16/-4 1.
    r = remote("Dgtec_STB", 38000, 108000)
    for name, d, f, dittos in [("KEY_OK", 0x04, 0x12, 0), ("KEY_UP", 0x04,
                                                          0x1A, 2)]:
        t = Train()
        start = t.duration()
        t.pair(16 * 560, 8 * 560)
        pulse_distance(t, lsb_bits(d, 8) + lsb_bits(f, 8) +
                       lsb_bits(255 - f, 8), (560, 560), (560, 1680))
        t.mark(560)
        t.pad_to(108000, start)
        for _ in range(dittos):
            start = t.duration()
            t.pair(16 * 560, 4 * 560).mark(560)
            t.pad_to(108000, start)
        r.code(name, t.durations(),
               dec("Dgtec", d, -1, f, [msb(255 - f, 8)], summary(1, dittos)))

    # Kathrein: 540 us unit, D:4 ~D:4 F:8 ~F:8; its repeat frame carries F.
    r = remote("Kathrein_Sat", 38000, 105000)
    u2 = 540
    for name, d, f, reps in [("KEY_OK", 0x5, 0x2C, 0), ("KEY_UP", 0x5, 0x13,
                                                       1)]:
        t = Train()
        start = t.duration()
        t.pair(16 * u2, 8 * u2)
        pulse_distance(t, lsb_bits(d, 4) + lsb_bits(15 - d, 4) +
                       lsb_bits(f, 8) + lsb_bits(255 - f, 8), (u2, u2),
                       (u2, 3 * u2))
        t.mark(u2)
        t.pad_to(105000, start)
        for _ in range(reps):
            start = t.duration()
            t.pair(16 * u2, 8 * u2)
            pulse_distance(t, lsb_bits(f, 8), (u2, u2), (u2, 3 * u2))
            t.mark(u2)
            t.pad_to(105000, start)
        if reps:
            r.code(name, t.durations(),
                   dec("Kathrein", d, -1, f, [msb(255 - f, 8)],
                       summary(1, reps)))
        else:
            # A frame that is not followed by its repeat frame is declared
            # non-repeating, which leaves out the repeat summary.
            r.code(name, t.durations(),
                   dec("Kathrein", d, -1, f, [msb(255 - f, 8)],
                       "non-repeating"))

    # Emerson: 872 us unit, 4/-4 lead-in, D:6 F:6 ~D:6 ~F:6.
    def six_bit(t, u, a, b, c, e, gap_units=39):
        t.pair(4 * u, 4 * u)
        pulse_distance(t, lsb_bits(a, 6) + lsb_bits(b, 6) + lsb_bits(c, 6) +
                       lsb_bits(e, 6), (u, u), (u, 3 * u))
        t.mark(u).space(gap_units * u)

    # These frames also read as serial characters from their lead-in burst
    # on, one frame start before the pulse-distance reading; the serial
    # decoding of each frame comes first and keeps the frames apart.
    r = remote("Emerson_TV", 36700, 40000)
    for name, d, f, frames in [("KEY_POWER", 0x24, 0x0A, 1),
                               ("KEY_VOLUP", 0x24, 0x0E, 2)]:
        t = Train()
        for _ in range(frames):
            six_bit(t, 872, d, f, 63 - d, 63 - f)
        h = msb(63 - f, 8)
        decs = []
        for frame in frames_of(t.durations(), 20000):
            decs += [async_dec(frame),
                     dec("Emerson", d, -1, f, [h, h + 1, h + 2], summary())]
        r.code(name, t.durations(), *decs)
    r = remote("ScAtl6_Box", 57600, 40000)
    d, f = 0x24, 0x0A
    t = Train()
    six_bit(t, 846, d, f, 63 - d, 63 - f, 40)
    b2 = byte_of(lsb_bits(d, 6) + lsb_bits(f, 6) + lsb_bits(63 - d, 6) +
                 lsb_bits(63 - f, 6), 2)
    r.code("KEY_GUIDE", t.durations(),
           async_dec(frames_of(t.durations(), 20000)[0]),
           dec("ScAtl-6", d, -1, f, [msb(b2, 9) & 0xFE], summary()))
    r = remote("Sampo_TV", 38400, 40000)
    d, s, f = 0x01, 0x05, 0x33
    t = Train()
    six_bit(t, 833, d, f, s, 63 - f)
    r.code("KEY_POWER", t.durations(), dec("Sampo", d, s, f, [], summary()))


# ---------------------------------------------------------------------------
# 17- to 40-bit pulse-distance branches.


def build_pd_mid():
    remote = fixture("pd_mid", "Samsung36, Samsung20, Proton, Konka,"
                     " Panasonic_Old, Metz19")
    # Samsung36: 500 us unit, 9/-9 lead-in, D:8 S:8, a 1/-9 separator,
    # E:4 F:8 ~F:8, stop.
    r = remote("Samsung36_BD", 38000, 100000)
    for name, d, s, e, f in [("KEY_PLAY", 0x00, 0x04, 0x0, 0x20),
                             ("KEY_STOP", 0x00, 0x04, 0x1, 0x21)]:
        t = Train()
        t.pair(4500, 4500)
        pulse_distance(t, lsb_bits(d, 8) + lsb_bits(s, 8), (500, 500),
                       (500, 1500))
        t.pair(500, 4500)
        bits = lsb_bits(e, 4) + lsb_bits(f, 8) + lsb_bits(255 - f, 8)
        pulse_distance(t, bits, (500, 500), (500, 1500))
        t.mark(500).space(59000)
        r.code(name, t.durations(),
               dec("Samsung36", d, s, f, [msb(f, 8)],
                   summary(1, 0, "E=%d" % e)))

    # Samsung20: 564 us unit, 8/-8 lead-in, D:6 S:6 F:8.
    r = remote("Samsung20_Audio", 38400, 100000)
    for name, d, s, f in [("KEY_POWER", 0x0A, 0x0A, 0x13)]:
        t = Train()
        t.pair(8 * 564, 8 * 564)
        pulse_distance(t, lsb_bits(d, 6) + lsb_bits(s, 6) + lsb_bits(f, 8),
                       (564, 564), (564, 3 * 564))
        t.mark(564).space(50000)
        r.code(name, t.durations(),
               dec("Samsung20", d, s, f, [msb(f, 8)], summary()))

    # Proton: 500 us unit, 16/-8 lead-in, D:8, a 1/-8 separator, F:8.
    r = remote("Proton_TV", 38000, 63000)
    for name, d, f in [("KEY_POWER", 0x02, 0x0B), ("KEY_MUTE", 0x02, 0x1D)]:
        t = Train()
        t.pair(8000, 4000)
        pulse_distance(t, lsb_bits(d, 8), (500, 500), (500, 1500))
        t.pair(500, 4000)
        pulse_distance(t, lsb_bits(f, 8), (500, 500), (500, 1500))
        t.mark(500).space(30000)
        r.code(name, t.durations(),
               dec("Proton", d, -1, f, [255 - msb(f, 8)], summary()))

    # Konka: 500 us unit, 6/-6 lead-in, D:8 F:8 most significant first with
    # zero 1/-3 and one 1/-5, then 1/-8 and a stop mark.
    r = remote("Konka_TV", 38000, 23000)
    for name, d, f in [("KEY_POWER", 0x02, 0x0F), ("KEY_MENU", 0x02, 0x19)]:
        t = Train()
        t.pair(3000, 3000)
        pulse_distance(t, msb_bits(d, 8) + msb_bits(f, 8), (500, 1500),
                       (500, 2500))
        t.pair(500, 4000).mark(500).space(23000)
        r.code(name, t.durations(),
               dec("Konka", d, -1, f, [f], summary()))

    # Panasonic_Old: 833 us unit, 4/-4 lead-in, D:5 F:6 ~D:5 ~F:6.
    r = remote("PanasonicOld_VCR", 57600, 40000)
    for name, d, f in [("KEY_PLAY", 0x03, 0x01), ("KEY_STOP", 0x03, 0x2A)]:
        t = Train()
        t.pair(4 * 833, 4 * 833)
        pulse_distance(t, lsb_bits(d, 5) + lsb_bits(f, 6) +
                       lsb_bits(31 - d, 5) + lsb_bits(63 - f, 6), (833, 833),
                       (833, 3 * 833))
        t.mark(833).space(44 * 833)
        rr = msb(f, 8)
        r.code(name, t.durations(),
               dec("Panasonic_Old", d, -1, f, [rr + 3, rr + 2, rr + 1],
                   summary()))

    # Metz19: 106 us unit, 8/-22 lead-in, T:1 D:3 ~D:3 F:6 ~F:6 most
    # significant first, marks of 4 units, zero -9, one -16.
    r = remote("Metz_TV", 37900, 100000)
    u = 106
    for name, tog, d, f in [("KEY_POWER", 0, 0x1, 0x0D), ("KEY_MUTE", 1, 0x1,
                                                         0x21)]:
        bits = [tog] + msb_bits(d, 3) + msb_bits(7 - d, 3) + msb_bits(f, 6) + \
            msb_bits(63 - f, 6)
        t = Train()
        t.pair(8 * u, 22 * u)
        pulse_distance(t, bits, (4 * u, 9 * u), (4 * u, 16 * u))
        t.mark(4 * u).space(100000)
        r.code(name, t.durations(),
               dec("Metz19", d, -1, f, [f], summary(1, 0, "T=%d" % tog)))


# ---------------------------------------------------------------------------
# Short pulse-distance frames: RECS80, Thomson, Akai.


def build_pd_short():
    remote = fixture("pd_short", "RECS80, Thomson7, Akai")
    # RECS80: 158 us marks, spaces 31 and 47 units, 1:1 T:1 D:3 F:6 most
    # significant first.
    r = remote("RECS80_Amp", 38000, 45000)
    for name, tog, d, f in [("KEY_VOLUP", 0, 0x2, 0x10), ("KEY_VOLDN", 1,
                                                         0x2, 0x11)]:
        bits = [1, tog] + msb_bits(d, 3) + msb_bits(f, 6)
        t = Train()
        pulse_distance(t, bits, (158, 31 * 158), (158, 47 * 158))
        t.mark(158).space(45000)
        misc = "T=%d (%.0f/%.0f/%.0f)" % (tog, 158, 158 + 31 * 158,
                                         158 + 47 * 158)
        r.code(name, t.durations(),
               dec("RECS80", d, -1, f, [(63 - f) * 4], summary(1, 0, misc)))

    # Thomson: 500 us marks, spaces of 4 and 9 units, D:4 T:1 F:7.
    r = remote("Thomson_TV", 33000, 80000)
    for name, d, tog, f in [("KEY_POWER", 0x3, 0, 0x0C), ("KEY_MUTE", 0x3, 1,
                                                         0x0D)]:
        t = Train()
        pulse_distance(t, lsb_bits(d, 4) + [tog] + lsb_bits(f, 7),
                       (500, 2000), (500, 4500))
        t.mark(500).space(40000)
        r.code(name, t.durations(),
               dec("Thomson7", d, -1, f, [msb(127 - f, 8)],
                   summary(1, 0, "T=%d" % tog)))

    # Akai: 289 us marks, spaces 2.6 and 6.3 units, D:3 F:7.
    r = remote("Akai_Deck", 38000, 25300)
    for name, d, f in [("KEY_PLAY", 0x2, 0x22)]:
        bits = lsb_bits(d, 3) + lsb_bits(f, 7)
        t = Train()
        pulse_distance(t, bits, (289, 2.6 * 289), (289, 6.3 * 289))
        t.mark(289).space(20000)
        g = sum(bits[2 + j] << (7 - j) for j in range(8))
        r.code(name, t.durations(),
               dec("Akai", d, -1, f, [255 - g], summary()))


# ---------------------------------------------------------------------------
# RC5 family: 889 us half-bits, a one is space-then-mark.


def rc5_frame(t, bits, period=113778, separator_after=None):
    start = t.duration()
    for i, b in enumerate(bits):
        if separator_after is not None and i == separator_after:
            t.space(4 * 889)
        biphase(t, [b], 889, one_mark_first=False)
    t.pad_to(period, start)


def build_rc5():
    remote = fixture("rc5", "RC5 (both field bits, toggles, copies),"
                     " RC5-7F, RC5-7F-57, RC5x")
    r = remote("RC5_Amp", 36000, 89000)
    for name, d, c, tog, frames in [("KEY_VOLUP", 5, 53, 0, 1),
                                    ("KEY_VOLUP_T", 5, 53, 1, 1),
                                    ("KEY_MUTE", 16, 13, 0, 2),
                                    ("KEY_EXT", 5, 117, 0, 1),
                                    ("KEY_POWER", 0, 12, 1, 3)]:
        field = 0 if c >= 64 else 1
        bits = [1, field, tog] + msb_bits(d, 5) + msb_bits(c & 63, 6)
        t = Train()
        for _ in range(frames):
            rc5_frame(t, bits)
        h = 252 - 4 * (c & 63)
        r.code(name, t.durations(),
               dec("RC5", d, -1, c, [h, h + 1, h + 2],
                   summary(frames, 0, "T=%d" % tog)))

    # RC5-7F: a 7-bit command after the 5-bit device.
    for rname, freq, proto in [("RC5_7F", 36000, "RC5-7F"),
                               ("RC5_7F_57k", 56000, "RC5-7F-57")]:
        r = remote(rname, freq, 89000)
        for name, d, f, tog in [("KEY_A", 7, 0x45, 0)]:
            bits = [1, 1, tog] + msb_bits(d, 5) + msb_bits(f, 7)
            t = Train()
            rc5_frame(t, bits)
            r.code(name, t.durations(),
                   dec(proto, d, -1, f, [255 - f],
                       summary(1, 0, "T=%d" % tog)))

    # RC5x: a 4-unit space after the device, then S:6 and F:6.
    r = remote("RC5x_Sat", 36000, 89000)
    for name, d, s, f, tog in [("KEY_OK", 0x1C, 0x05, 0x29, 0),
                               ("KEY_BACK", 0x1C, 0x2A, 0x11, 1),
                               ("KEY_EXT", 0x01, 0x45, 0x3F, 0)]:
        field = 0 if s >= 64 else 1
        bits = [1, field, tog] + msb_bits(d, 5) + msb_bits(s & 63, 6) + \
            msb_bits(f, 6)
        t = Train()
        rc5_frame(t, bits, separator_after=8)
        r.code(name, t.durations(),
               dec("RC5x", d, s, f, [], summary(1, 0, "T=%d" % tog)))


# ---------------------------------------------------------------------------
# RC6 family: 444 us half-bits, a one is mark-then-space, 6T/2T leader,
# start bit, 3 mode bits, double-length trailer bit.


def rc6_frame(t, mode, toggle, data_bits, period=106700):
    start = t.duration()
    t.mark(6 * 444).space(2 * 444)
    biphase(t, [1] + msb_bits(mode, 3), 444)
    biphase(t, [toggle], 888)
    biphase(t, data_bits, 444)
    t.pad_to(period, start)


def build_rc6():
    remote = fixture("rc6", "RC6 mode 0, MCE, Replay, RC6-6-20, RC6-0-20")
    r = remote("RC6_TV", 36000, 83000)
    for name, a, c, tog, frames in [("KEY_POWER", 0x00, 0x0C, 0, 1),
                                    ("KEY_VOLUP", 0x12, 0x34, 1, 1),
                                    ("KEY_MUTE", 0x00, 0x0D, 0, 2)]:
        t = Train()
        for _ in range(frames):
            rc6_frame(t, 0, tog, msb_bits(a, 8) + msb_bits(c, 8))
        decs = [dec("RC6", a, -1, c, [c], summary(frames, 0, "T=%d" % tog))]
        # Some frames also read as serial characters, reported after the
        # RC6 reading of the same frame.
        serial = async_dec(frames_of(t.durations(), 20000)[0])
        if serial:
            assert frames == 1
            decs.append(serial)
        r.code(name, t.durations(), *decs)

    r = remote("MCE_Remote", 36000, 83000)
    for name, c, tog in [("KEY_OK", 0x22, 0), ("KEY_UP", 0x1E, 1)]:
        data = 0x800F0000 | tog << 15 | 0x04 << 8 | c
        t = Train()
        rc6_frame(t, 6, 0, msb_bits(data, 32))
        r.code(name, t.durations(),
               dec("MCE", 0x04, 0x0F, c, [c], summary(1, 0, "T=%d" % tog)))

    r = remote("Replay_DVR", 36000, 83000)
    d, s, f = 0x80, 0x11, 0x2F
    t = Train()
    rc6_frame(t, 6, 1, msb_bits(d, 8) + msb_bits(s, 8) + msb_bits(f, 8))
    r.code("KEY_PLAY", t.durations(),
           dec("Replay", d, s, f, [f], summary(1, 0, "T=1")))

    r = remote("RC6_Other", 36000, 83000)
    # Mode 6 with 20 data bits (an 8-bit device, 4 bits, an 8-bit command).
    t = Train()
    rc6_frame(t, 6, 0, msb_bits(0x3C, 8) + msb_bits(0x9, 4) +
              msb_bits(0x55, 8))
    r.code("KEY_M6_20", t.durations(),
           dec("RC6-6-20", 0x3C, 0x9, 0x55, [], summary(1, 0, "T=0")))
    t = Train()
    rc6_frame(t, 0, 1, msb_bits(0x27, 8) + msb_bits(0x3, 4) +
              msb_bits(0x81, 8))
    r.code("KEY_M0_20", t.durations(),
           dec("RC6-0-20", 0x27, 0x3, 0x81, [], summary(1, 0, "T=1")))


# ---------------------------------------------------------------------------
# Sony: 600 us unit at 40 kHz, 4/-1 lead-in, one 2/-1, zero 1/-1, F:7
# then D:5, D:8 or D:5 S:8, 45 ms period.


def sony_frame(t, bits, period=45000):
    start = t.duration()
    t.pair(2400, 600)
    pulse_distance(t, bits, (600, 600), (1200, 600))
    t.pad_to(period, start)


def build_sony():
    remote = fixture("sony", "Sony12, Sony15, Sony20")
    r = remote("Sony_TV", 40000, 45000)
    for name, d, f, frames in [("KEY_POWER", 1, 21, 3), ("KEY_VOLUP", 1, 18,
                                                        1),
                               ("KEY_MUTE", 1, 20, 2)]:
        t = Train()
        for _ in range(frames):
            sony_frame(t, lsb_bits(f, 7) + lsb_bits(d, 5))
        h = msb(f, 8)
        r.code(name, t.durations(),
               dec("Sony12", d, -1, f, [h, h + 1], summary(frames)))
    r = remote("Sony_DVD", 40000, 45000)
    for name, d, f in [("KEY_PLAY", 0x7A, 0x1A), ("KEY_STOP", 0x97, 0x18)]:
        t = Train()
        for _ in range(3):
            sony_frame(t, lsb_bits(f, 7) + lsb_bits(d, 8))
        h = msb(f, 8)
        r.code(name, t.durations(),
               dec("Sony15", d, -1, f, [h, h + 1], summary(3)))
    r = remote("Sony_Receiver", 40000, 45000)
    for name, d, s, f in [("KEY_INPUT", 0x1A, 0x49, 0x2D)]:
        t = Train()
        for _ in range(2):
            sony_frame(t, lsb_bits(f, 7) + lsb_bits(d, 5) + lsb_bits(s, 8))
        r.code(name, t.durations(),
               dec("Sony20", d, s, f, [msb(f, 8)], summary(2)))


# ---------------------------------------------------------------------------
# XMP: 210 us marks, a nibble of value v is a space of 760 + 136 v us; two
# halves of eight nibbles, each closed by a mark and a long space.


def xmp_frame(t, nibbles, half_gap=13800, end_gap=80400):
    for i, v in enumerate(nibbles):
        t.pair(210, 760 + 136 * v)
        if i == 7:
            t.pair(210, half_gap)
    t.pair(210, end_gap)


def xmp_nibbles(sub, oem, dev, toggle, obc, obc2=0):
    s_hi, s_lo = sub >> 4, sub & 15
    first = [s_hi, 0, s_lo, 15, oem >> 4, oem & 15, dev >> 4, dev & 15]
    first[1] = (-sum(first)) % 16
    f = obc << 8 | obc2
    second = [s_hi, 0, toggle, s_lo, f >> 12, (f >> 8) & 15, (f >> 4) & 15,
              f & 15]
    second[1] = (-sum(second)) % 16
    return first + second


def build_xmp():
    remote = fixture("xmp", "XMP-1, XMP with a second OBC, first frame"
                     " followed by its repeat")
    r = remote("XMP_Cable", 38000, 80000)
    for name, sub, dev, obc, obc2, repeat in [
        ("KEY_ONE", 0x1A, 0x11, 0x01, 0x00, False),
        ("KEY_GUIDE", 0x1A, 0x11, 0x25, 0x00, True),
        ("KEY_TWO_OBC", 0x1A, 0x11, 0x30, 0x41, False),
    ]:
        t = Train()
        xmp_frame(t, xmp_nibbles(sub, 0x44, dev, 0, obc, obc2))
        if repeat:
            xmp_frame(t, xmp_nibbles(sub, 0x44, dev, 8, obc, obc2))
        if obc2:
            proto, remark = "XMP", "OBC2 = %d Hex2 = %02X" % (obc2, obc2)
        else:
            proto, remark = "XMP-1", ""
        r.code(name, t.durations(),
               dec(proto, dev, sub, obc, [obc],
                   summary(2 if repeat else 1, 0, remark)))


# ---------------------------------------------------------------------------
# Bi-phase families with a mark-first one: CanalSat, TDC, Blaupunkt, NRC.


def build_biphase():
    remote = fixture("biphase", "CanalSat, TDC-56, TDC-38, NRC17, Blaupunkt")
    # CanalSat: 250 us half-bits at 55.5 kHz, 1 D:7 S:6 T:1 0:1 F:7, the
    # repeat frames carry T = 1.
    r = remote("CanalSat_Box", 55500, 89000)
    for name, d, s, f, frames in [("KEY_OK", 0x05, 0x01, 0x2A, 1),
                                  ("KEY_UP", 0x05, 0x01, 0x2B, 2),
                                  ("KEY_DOWN", 0x05, 0x01, 0x2C, 3)]:
        t = Train()
        for i in range(frames):
            start = t.duration()
            tog = 0 if i == 0 else 1
            bits = [1] + msb_bits(d, 7) + msb_bits(s, 6) + [tog, 0] + \
                msb_bits(f, 7)
            biphase(t, bits, 250)
            t.pad_to(89000 + 250 * 46, start)
        misc = "" if frames > 1 else "no start frame"
        r.code(name, t.durations(),
               dec("CanalSat", d, s, f, [2 * f], summary(frames, 0, misc)))

    # TDC: 1 D:5 S:5 F:7, 213 us half-bits at 56.3 kHz or 315 at 38 kHz.
    for rname, freq, half, proto in [("TDC_56", 56300, 213, "TDC-56"),
                                     ("TDC_38", 38000, 315, "TDC-38")]:
        r = remote(rname, freq, 89000)
        for name, d, s, f in [("KEY_ONE", 3, 5, 17), ("KEY_TWO", 0x1F, 0x0A,
                                                      0x55)]:
            t = Train()
            biphase(t, [1] + msb_bits(d, 5) + msb_bits(s, 5) + msb_bits(f, 7),
                    half)
            r.code(name, t.durations(),
                   dec(proto, d, s, f, [2 * f], summary()))

    # NRC17: 500 us unit, a 1/-5 lead-in, a start bit, 16 bits (F:8 D:8),
    # one a mark-first bit; the keyboard first sends a prefix frame of
    # 0xFFFE, then the command frame.
    r = remote("NRC17_Box", 38000, 110000)

    def nrc(t, value, gap):
        t.pair(500, 2500)
        biphase(t, [1] + lsb_bits(value, 16), 500)
        t.space(gap)

    for name, d, f in [("KEY_OK", 0x01, 0x23), ("KEY_MENU", 0x02, 0x40)]:
        t = Train()
        nrc(t, 0xFFFE, 14000)
        nrc(t, d << 8 | f, 110000)
        r.code(name, t.durations(), dec("NRC17", d, -1, f, [], summary()))
    t = Train()
    nrc(t, 0x01 << 8 | 0x11, 110000)
    r.code("KEY_BODY_ONLY", t.durations(),
           dec("NRC17{body}", 1, -1, 0x11, [], summary()))

    # Blaupunkt: 528 us unit, a 1/-5 lead-in, a start bit, F:7 D:2; a prefix
    # frame of nine ones, then the command frame repeated while held.
    r = remote("Blaupunkt_Car", 30300, 23600)

    def blau(t, value):
        t.pair(528, 5 * 528)
        biphase(t, [1] + lsb_bits(value, 9), 528)
        t.space(23600)

    for name, d, f, count in [("KEY_VOLUP", 1, 0x0C, 1), ("KEY_VOLDN", 1,
                                                         0x0D, 3)]:
        t = Train()
        blau(t, 511)
        for _ in range(count):
            blau(t, d << 7 | f)
        h = (msb(f, 8) >> 1) + 128
        misc = "(%d)" % count if count > 1 else ""
        r.code(name, t.durations(),
               dec("Blaupunkt", d, -1, f, [h], summary(1, 0, misc)))
    t = Train()
    blau(t, 2 << 7 | 0x21)
    r.code("KEY_BODY_ONLY", t.durations(),
           dec("Blaupunkt{body}", 2, -1, 0x21,
               [(msb(0x21, 8) >> 1) + 128], summary()))


# ---------------------------------------------------------------------------
# Solidtek: a 1820/590 lead-in, then bi-phase bits with 468 us marks and
# 624 us spaces (a zero is space-then-mark), 0:1, fields, C:4, 1:1.


def solidtek_checksum(groups):
    d = 0
    for v in groups:
        d = (d >> 4) + (d & 15) + v
    return d & 15


def solidtek_frame(t, fields, wrong_check=False):
    """`fields` as (value, width) pairs, least significant bit first."""
    bits = []
    for v, n in fields:
        bits += lsb_bits(v, n)
    groups = [bits_value_lsb(bits[i:i + 4]) for i in range(0, len(bits), 4)]
    c = solidtek_checksum(groups)
    if wrong_check:
        c ^= 5
    bits = [0] + bits + lsb_bits(c, 4) + [1]
    t.bits = bits
    t.pair(1820, 590)
    for b in bits:
        if b:
            t.mark(468).space(624)
        else:
            t.space(624).mark(468)
    t.space(143000)
    return groups + [c]


def build_solidtek():
    remote = fixture("solidtek", "Solidtek16, Solidtek20")
    r = remote("Solidtek_KB", 38000, 100000)
    for name, d, f, s in [("KEY_A", 0x3, 0x25, 0), ("KEY_B", 0x3, 0x26, 1)]:
        t = Train()
        g = solidtek_frame(t, [(d, 4), (f, 7), (s, 1)])
        misc = "".join("%X " % v for v in g)
        r.code(name, t.durations(),
               dec("Solidtek16", d, s, f, [], summary(1, 0, misc)))
    for name, d, s, f in [("KEY_MOUSE", 0x1, 0x12, 0x2A)]:
        t = Train()
        g = solidtek_frame(t, [(d, 4), (s, 6), (f, 6)])
        misc = "".join("%X " % v for v in g)
        r.code(name, t.durations(),
               dec("Solidtek20", d, s, f, [], summary(1, 0, misc)))

    # The same frame with a wrong check nibble: reported as its bits, the
    # misc text ending in the expected check nibble.
    t = Train()
    g = solidtek_frame(t, [(0x1, 4), (0x12, 6), (0x2A, 6)], wrong_check=True)
    good = solidtek_checksum(g[:-1])
    misc = "".join("%X " % v for v in g)[:-1] + "-%X" % good
    # The reading's bits are the complement of the sent ones; the name lists
    # the sent bits in bytes, first bit most significant, padded with 0.
    sent = t.bits + [0] * (-len(t.bits) % 8)
    name = "S:%d" % len(t.bits) + "".join(
        ".%02X" % bits_value_msb(sent[i:i + 8]) for i in range(0, len(sent), 8))
    r.code("KEY_BAD_CHECK", t.durations(), dec(name, misc=summary(1, 0, misc)))


# ---------------------------------------------------------------------------
# Symbol-coded families: Grundig16, Nokia, DirecTV, Sejin, Zenith.


def build_symbol():
    remote = fixture("symbol", "Grundig16, Grundig16-30, Nokia12, Nokia,"
                     " Nokia32, DirecTV, Zenith")
    # Grundig16: 578 us unit; 806/-2960/1346 start, then eight symbols of two
    # bits each: 00 = -4,2; 01 = -3,1,-1,1; 10 = -2,1,-2,1; 11 = -1,1,-3,1;
    # T:1 F:8 D:7 most significant first.
    shapes = {0: [-4, 2], 1: [-3, 1, -1, 1], 2: [-2, 1, -2, 1],
              3: [-1, 1, -3, 1]}

    def grundig(t, tog, f, d):
        bits = [tog] + msb_bits(f, 8) + msb_bits(d, 7)
        t.mark(806).space(2960).mark(1346)
        for i in range(0, 16, 2):
            for x in shapes[bits[i] << 1 | bits[i + 1]]:
                t.add(x > 0, abs(x) * 578)
        t.space(100 * 578)
        x = sum(bits[2 + j] << (7 - j) for j in range(8))
        return (x & 0x55) * 2 + ((x ^ (x >> 1)) & 0x55)

    for rname, freq, proto in [("Grundig_TV", 35700, "Grundig16"),
                               ("Grundig_Old", 30300, "Grundig16-30")]:
        r = remote(rname, freq, 30000)
        for name, tog, f, d in [("KEY_POWER", 0, 0x0C, 0x40), ("KEY_MUTE", 1,
                                                              0x0D, 0x40)]:
            t = Train()
            h = grundig(t, tog, f, d)
            r.code(name, t.durations(),
                   dec(proto, d, -1, f, [h], summary(1, 0, "T=%d" % tog)))

    # Nokia: 412/-276 lead-in, 164 us marks, spaces 276, 445, 614, 783 for
    # the symbols 0..3, most significant first.
    def nokia(t, value, nbits):
        t.pair(412, 276)
        for i in range(nbits - 2, -1, -2):
            t.pair(164, [276, 445, 614, 783][(value >> i) & 3])
        t.mark(164).space(90000)

    r = remote("Nokia_Box", 36000, 100000)
    t = Train()
    nokia(t, 0x2 << 8 | 0x5B, 12)
    r.code("KEY_NOKIA12", t.durations(),
           dec("Nokia12", 2, -1, 0x5B, [0x5B], summary()))
    t = Train()
    nokia(t, 0x12 << 16 | 0x34 << 8 | 0x56, 24)
    r.code("KEY_NOKIA24", t.durations(),
           dec("Nokia", 0x12, 0x34, 0x56, [0x56], summary()))
    t = Train()
    nokia(t, 0x12 << 24 | 0xFF << 16 | 0x26 << 8 | 0x0F, 32)
    r.code("KEY_NOKIA32", t.durations(),
           dec("Nokia32", 0x12, 0xFF, 0x0F, [0x0F], summary(1, 0, "X=38")))

    # DirecTV: 600 us unit, a 6/-2 lead-in, symbols of two bits (mark 1 or
    # 2 units, space 1 or 2 units), D:4 F:8 C:4, a stop mark, -50 units.
    def directv(t, d, f):
        c = (7 * (f >> 6) + 5 * ((f >> 4) & 3) + 3 * ((f >> 2) & 3) +
             (f & 3)) & 15
        bits = msb_bits(d, 4) + msb_bits(f, 8) + msb_bits(c, 4)
        t.pair(3600, 1200)
        for i in range(0, 16, 2):
            t.pair(600 * (1 + bits[i]), 600 * (1 + bits[i + 1]))
        t.mark(600).space(30000)

    for rname, freq, parm in [("DirecTV_38k", 38000, 3),
                              ("DirecTV_40k", 40000, 1),
                              ("DirecTV_56k", 56000, 5)]:
        r = remote(rname, freq, 30000)
        for name, d, f in [("KEY_GUIDE", 0xC, 0x25), ("KEY_INFO", 0x0, 0xA7)]:
            t = Train()
            directv(t, d, f)
            r.code(name, t.durations(),
                   dec("DirecTV", d, -1, f, [f],
                       summary(1, 0, "Parm = %d" % parm)))

    # Zenith: bits of three bursts each (a zero: long, short, long; a one:
    # short, long, long), one or two lead-in bursts, 520 us marks.
    def zenith(t, bits, leads):
        short, long_, end = (520, 520), (520, 4680), (520, 9360)
        if leads == 2:
            t.pair(*short)
        t.pair(*end)
        for b in bits:
            if b:
                t.pair(*short).pair(*long_).pair(*end)
            else:
                t.pair(*long_).pair(*short).pair(*end)

    r = remote("Zenith_TV", 40000, 60000)
    for name, value, leads in [("KEY_SEVEN", 0b1011001, 1),
                               ("KEY_SEVEN_TWO_LEADS", 0b1011001, 2)]:
        t = Train()
        zenith(t, msb_bits(value, 7), leads)
        byte0 = value << 1
        h = (byte0 >> 1) + (128 if leads == 2 else 0)
        r.code(name, t.durations(),
               dec("Zenith", 7, leads - 1, value, [h], summary()))
    t = Train()
    zenith(t, msb_bits(0x5A, 8), 1)
    r.code("KEY_EIGHT", t.durations(), dec("Zenith", 8, 0, 0x5A, [],
                                           summary()))


# ---------------------------------------------------------------------------
# Other pulse-width codes: F12.


def build_pw():
    remote = fixture("pulse_width", "F12, X10")
    # F12: 422 us unit, zero 1/-3, one 3/-1, D:3 S:1 F:8, sent twice.
    r = remote("F12_Fan", 37900, 33760)
    for name, d, s, f, frames in [("KEY_SPEED", 3, 1, 0x21, 1),
                                  ("KEY_TIMER", 5, 0, 0x40, 2)]:
        t = Train()
        for _ in range(frames):
            pulse_distance(t, lsb_bits(d, 3) + [s] + lsb_bits(f, 8),
                           (422, 1266), (1266, 422))
            t.space(80 * 422)
        r.code(name, t.durations(), dec("F12", d, s, f, [], summary(frames)))



# ---------------------------------------------------------------------------
# More families: Sejin, Amino, Zaptor, Bose, X10, Sony8, XX, the generic
# pulse-distance reading, NECx with its short repeat frame.


def sejin_frame(t, fields_bits):
    """A Sejin frame: a 930/930 lead-in, then 17 two-bit symbols in slots
    of four 310 us units, each symbol told by where its 310 us pulse ends
    within the slot (1, 2 or 3 units in: 0, 1, 2; a slot that no pulse ends
    in, or that ends exactly on its last unit, reads 3)."""
    unit = 310
    syms = [fields_bits[2 * k] << 1 | fields_bits[2 * k + 1]
            for k in range(17)]
    assert syms[0] == 3
    ends = [4]  # the first pulse ends at unit 4: symbol 0 = 3
    for k in range(1, 17):
        v = syms[k]
        if v < 3:
            ends.append(4 * k + 1 + v)
        elif k == 16:
            ends.append(4 * k + 4)
    t.mark(3 * unit)
    prev = 0
    for i, e in enumerate(ends):
        off = 3 * unit if i == 0 else (e - prev - 1) * unit
        assert 0 < off <= 3100, "a Sejin space of 0 or over 10 units"
        t.space(off).mark(unit)
        prev = e
    return t


def sejin1_bits(dev, end_flag, sub, obc, e):
    bits = [1, 1] + msb_bits(dev, 8) + [end_flag] + msb_bits(sub, 7) + \
        msb_bits(obc, 8) + msb_bits(e, 4)
    nib = sum(bits_value_msb(bits[i:i + 4]) for i in range(2, 30, 4))
    return bits + msb_bits(nib % 16, 4)


def bits_value_msb(bits):
    v = 0
    for b in bits:
        v = v << 1 | b
    return v


def amino_word(d, start, f):
    w = d << 28 | 1 << 27 | start << 26 | 1 << 24 | f << 8 | 15 << 4
    return w | sum((w >> s) & 15 for s in range(4, 32, 4)) % 16


def zaptor_word(d, end, s, f, e):
    w = d << 24 | end << 23 | s << 16 | f << 8 | e << 4
    return w | sum((w >> k) & 15 for k in range(4, 32, 4)) % 16


def build_more():
    remote = fixture("more", "Sejin-1, Amino, Zaptor, Bose, X10, Sony8, XX,"
                     " Gap, NECx1, XMP-1/2")
    r = remote("Sejin_Keyboard", 38000, 40000)
    # A held key repeats its frame with the end flag clear, then sends it
    # once with the flag set; the frames before the last are counted into
    # the decoding of the last one.
    for name, dev, flags, sub, obc, e in [
        ("KEY_A", 0x61, [1], 0x05, 0x1C, 5),
        ("KEY_B", 0x61, [0], 0x05, 0x32, 5),
        ("KEY_C", 0x61, [0, 1], 0x05, 0x24, 5),
        ("KEY_D", 0x61, [0, 0, 1], 0x05, 0x25, 5),
        ("KEY_TWO_END_FRAMES", 0x61, [1, 1], 0x05, 0x26, 5),
    ]:
        t = Train()
        for flag in flags:
            sejin_frame(t, sejin1_bits(dev, flag, sub, obc, e))
            t.space(40000)
        frames = len(flags)
        misc = "E=%d" % e if flag else "E=%d, no end frame" % e
        r.code(name, t.durations(),
               dec("Sejin-1-38", dev, sub, obc, [obc],
                   summary(frames, 0, misc)))

    r = remote("Sejin_Keyboard_56k", 56000, 40000)
    t = Train()
    sejin_frame(t, sejin1_bits(0x61, 1, 0x05, 0x1C, 5))
    t.space(40000)
    r.code("KEY_A", t.durations(),
           dec("Sejin-1-56", 0x61, 0x05, 0x1C, [0x1C], summary(1, 0, "E=5")))

    # Sejin-2 pointer reports: buttons and movement deltas.
    r = remote("Sejin_Pointer", 38000, 40000)
    for name, raw, btn, dx, dy, e in [("BTN_DOWN", 0x2A, 1, 0, 0, 2),
                                      ("BTN_UP", 0x2A, 0, 0, 0, 2),
                                      ("MOVE_X", 0x2A, 0, 3, 0, 2),
                                      ("MOVE_XY", 0x2A, 0, 1, 2, 2)]:
        x, y = dx & 255, dy & 255
        bits = [1, 1] + msb_bits(raw, 6) + msb_bits(btn, 2) + msb_bits(x, 8) \
            + msb_bits(y, 8) + msb_bits(e, 4)
        nib = sum(bits_value_msb(bits[i:i + 4]) for i in range(2, 30, 4))
        bits += msb_bits(nib % 16, 4)
        t = Train()
        sejin_frame(t, bits)
        t.space(40000)
        low = x if x else y
        rmobc = 256 * (btn + (8 if x else 0) + (16 if low else 0)) + low
        if dx == 0 and dy == 0 and btn == 0:
            misc = "Btn up; E=%d, RMOBC=%d" % (e, rmobc)
        elif dx == 0 and dy == 0:
            misc = "Btn down (OBC=Btn nbr); E=%d, RMOBC=%d" % (e, rmobc)
        elif dx == 0 or dy == 0:
            misc = "delta = (%d,%d); E=%d, RMOBC=%d" % (dx, dy, e, rmobc)
        else:
            misc = "delta = (%d,%d); E=%d, RMOBC unsupported" % (dx, dy, e)
        r.code(name, t.durations(),
               dec("Sejin-2-38", 64 - raw, -1, btn, [], summary(1, 0, misc)))

    # Amino: 268 us half-bits, a 7/-6/3 leader, 32 bits (most significant
    # first, a one mark-first): D:4 1:1 T:1 1:2 0:8 F:8 15:4 C:4; the first
    # frame has T = 1, the frames after it T = 0.
    def amino(t, w, u=268):
        t.mark(7 * u).space(6 * u).mark(3 * u)
        biphase(t, msb_bits(w, 32), u)
        t.space(79000)

    r = remote("Amino_STB", 37300, 79000)
    t = Train()
    amino(t, amino_word(0x5, 1, 0x2A))
    r.code("KEY_START_ONLY", t.durations(),
           dec("Amino-36", 5, 0, 0x2A, [0x2A], summary(1, 0,
                                                       "no end frame")))
    t = Train()
    amino(t, amino_word(0x5, 1, 0x2B))
    amino(t, amino_word(0x5, 0, 0x2B))
    r.code("KEY_PAIR", t.durations(),
           dec("Amino-36", 5, 0, 0x2B, [0x2B], summary(2)))

    # Zaptor: 330 us half-bits, an 8/-6/2 leader, D:8 T:1 S:7 F:8 E:4 C:4;
    # two frames with T = 0, then one with T = 1.
    def zaptor(t, w, u=330):
        t.mark(8 * u).space(6 * u).mark(2 * u)
        biphase(t, msb_bits(w, 32), u)
        t.space(74000)

    r = remote("Amino_STB_56k", 56000, 79000)
    t = Train()
    amino(t, amino_word(0xA, 0, 0x10))
    r.code("KEY_END_ONLY", t.durations(),
           dec("Amino-56", 0xA, 0, 0x10, [0x10],
               summary(1, 0, "no start frame")))

    r = remote("Zaptor_STB", 36000, 74000)
    for name, ends in [("KEY_OK", (0, 1)), ("KEY_HELD", (0, 0, 1))]:
        t = Train()
        for end in ends:
            zaptor(t, zaptor_word(0x42, end, 0x11, 0x37, 5))
        r.code(name, t.durations(),
               dec("Zaptor-36", 0x42, 0x11, 0x37, [0x37], summary(len(ends))))

    # Bose: a 1000/1500 lead-in, 500 us marks, 500/1500 spaces, F:8 ~F:8
    # most significant first.
    r = remote("Bose_Wave", 38000, 50000)
    for name, f in [("KEY_POWER", 0x55), ("KEY_VOLUP", 0x3C)]:
        t = Train()
        t.pair(1000, 1500)
        pulse_distance(t, msb_bits(f, 8) + msb_bits(255 - f, 8), (500, 500),
                       (500, 1500))
        t.mark(500).space(50000)
        r.code(name, t.durations(), dec("Bose", -1, -1, f, [f], summary()))

    # X10: 565 us units, every burst 14 units long (a one 7/-7, a zero
    # 2/-12), a 7/-7 start, F:5 ~F:5, and a 21-unit closing mark.
    r = remote("X10_Lamp", 40000, 60000)
    for name, f in [("KEY_ON", 0x0B), ("KEY_OFF", 0x14)]:
        t = Train()
        t.pair(7 * 565, 7 * 565)
        pulse_distance(t, lsb_bits(f, 5) + lsb_bits(31 - f, 5),
                       (2 * 565, 12 * 565), (7 * 565, 7 * 565))
        t.mark(21 * 565).space(7 * 565)
        r.code(name, t.durations(),
               dec("X10", -1, -1, f, [msb(1 | f << 1, 8)], summary()))

    # Sony8: the Sony timing with eight command bits.
    r = remote("Sony8_Cam", 40000, 45000)
    t = Train()
    sony_frame(t, lsb_bits(0x3A, 8))
    r.code("KEY_SHUTTER", t.durations(), dec("Sony8", -1, -1, 0x3A, [],
                                             summary()))

    # A 12-bit frame of the NRC timing is no named protocol: the bit string
    # is reported in hex.
    r = remote("XX_Device", 38000, 110000)
    t = Train()
    t.pair(500, 2500)
    biphase(t, [1] + lsb_bits(0xABC, 12), 500)
    r.code("KEY_X", t.durations(), dec("XX", 12, -1, -1, [],
                                       summary(1, 0, "0ABC")))

    # 19 NEC-timed bits behind the NEC lead-in, matching no named protocol:
    # the generic reading, named from its mark, split and bit count.
    r = remote("Gap_Device", 38000, 108000)
    bits = lsb_bits(0x5A3C1, 19)
    t = Train()
    t.pair(9000, 4500)
    pulse_distance(t, bits, NEC_ZERO, NEC_ONE)
    t.mark(560)
    split = 0.5 * (1120 + 2250)
    b = [byte_of(bits, j) for j in range(3)]
    r.code("KEY_G", t.durations(),
           dec("Gap-560-%.0f-19?" % split, b[0], bits_value_lsb(bits[8:11]),
               bits_value_lsb(bits[11:19]), [],
               summary(1, 0, "%X.%X.%X" % tuple(b))))

    # NECx1: the NECx frame followed by its short repeat frame: the 4500/4500
    # lead-in, one bit burst (the complement of the device's first bit),
    # and a closing mark.
    r = remote("NECx1_Box", 38000, 108000)
    for name, d, f in [("KEY_UP", 0x07, 0x11), ("KEY_DOWN", 0x0A, 0x12)]:
        t = Train()
        nec_frame(t, [d, d, f, 255 - f], lead=(4500, 4500))
        for _ in range(2):
            start = t.duration()
            t.pair(4500, 4500)
            t.pair(*(NEC_ZERO if d & 1 else NEC_ONE))
            t.mark(560)
            t.pad_to(108000, start)
        r.code(name, t.durations(),
               dec("NECx1", d, d, f, [msb(255 - f, 8)], summary(1, 2)))

    # IODATA: 40 bits behind a 16/-8 lead-in at 550 us: 7-bit fields x, D,
    # S, y, then F and a check nibble.
    r = remote("IODATA_Box", 38000, 108000)
    for name, x, d, sub, y, f in [("KEY_PLAY", 0, 0x21, 0x05, 0, 0x3C),
                                  ("KEY_STOP", 3, 0x21, 0x05, 0, 0x3D)]:
        c = (f ^ (f >> 4)) & 15
        bits = lsb_bits(x, 7) + lsb_bits(d, 7) + lsb_bits(sub, 7) + \
            lsb_bits(y, 7) + lsb_bits(f, 8) + lsb_bits(c, 4)
        t = Train()
        t.pair(16 * 550, 8 * 550)
        pulse_distance(t, bits, (550, 550), (550, 1650))
        t.mark(550).space(60000)
        proto = "IODATA0" if x == 0 and y == 0 else "IODATA0-%d-%d" % (x, y)
        r.code(name, t.durations(),
               dec(proto, d, sub, f, [msb(f, 8)], summary()))

    # An RC5-like frame of 12 bits: named from its field bit and length.
    r = remote("RC5_Short", 36000, 89000)
    bits = [1, 1, 0] + msb_bits(0x0A, 5) + msb_bits(0x9, 4)
    t = Train()
    rc5_frame(t, bits)
    r.code("KEY_12", t.durations(),
           dec("RC5-1-12?", 0x0A, -1, 0x9, [], summary(1, 0, "T=0")))

    # Lutron: 2300 us bits at 40 kHz, carrier on for a one: eight ones, 24
    # code bits, four zeros.  The 24 bits are six groups of four with odd
    # parity, carrying 18 bits (device, OBC and a 2-bit check) three to a
    # group; leading ones of the code merge into the long first mark.
    r = remote("Lutron_Dimmer", 40000, 100000)
    found = 0
    for d in range(256):
        for f in (0x01, 0x05, 0x11, 0x21):
            z = msb_bits(d, 8) + msb_bits(f, 8)
            chk = 0
            for k in range(0, 16, 2):
                chk ^= z[k] << 1 | z[k + 1]
            z += msb_bits(chk, 2)
            y = []
            for g in range(6):
                a, b, c = z[3 * g:3 * g + 3]
                grp = [a, a ^ b, b ^ c]
                y += grp + [1 ^ (sum(grp) & 1)]
            levels = [1] * 8 + y + [0] * 4
            t = Train()
            for lv in levels:
                t.add(bool(lv), 2300)
            if len(t.durations()) // 2 + 1 > 10 or not y[0]:
                continue  # at most ten bursts; a hidden leading one
            r.code("KEY_%02X_%02X" % (d, f), t.durations(),
                   dec("Lutron", d, -1, f, [], summary()))
            found += 1
            break
        if found == 2:
            break

    # Serial characters at 2400 baud (417 us bits): a start bit (carrier
    # on), eight data bits least significant first (on for a 0), a stop bit.
    r = remote("Serial_Link", 38000, 100000)
    for name, text in [("KEY_TAVREL", b"Tavrel"), ("KEY_HELLO", b"HELLO")]:
        t = Train()
        for ch in text:
            t.mark(417)
            for b in lsb_bits(ch, 8):
                t.add(not b, 417)
            t.space(417)
        n = len(text)
        a = async_decoding(frames_of(t.durations(), 20000)[0])
        assert a is not None and a[4] == " ".join("%02X" % c for c in text)
        r.code(name, t.durations(),
               dec(a[0], text[n // 2 - 1], text[n // 2], text[n // 2 + 1], [],
                   summary(1, 0, a[4])))

    # XMP with both command bytes 0.
    r = remote("XMP_Box", 38000, 80000)
    t = Train()
    xmp_frame(t, xmp_nibbles(0x1A, 0x44, 0x11, 0, 0, 0))
    r.code("KEY_ZERO", t.durations(), dec("XMP-1/2", 0x11, 0x1A, 0, [0],
                                          summary()))
    t = Train()
    xmp_frame(t, xmp_nibbles(0x1A, 0x44, 0x11, 0, 0, 0x2C))
    r.code("KEY_SECOND_ONLY", t.durations(),
           dec("XMP-2", 0x11, 0x1A, 0x2C, [0x2C], summary()))


# ---------------------------------------------------------------------------


def check_serial(fixture_name, remote, code, durs, decs):
    """Warns when a frame reads as serial characters and the expectation
    does not list that reading."""
    names = [d[0] for d in decs]
    # These readings hold off the serial reading inside their frames.
    if any(n.startswith(("Sharp", "Denon", "Sony", "XMP", "Samsung36",
                         "Blaupunkt", "NRC", "XX", "Zenith", "Solidtek"))
           for n in names):
        return
    for frame in frames_of(durs, 20000):
        a = async_decoding(frame)
        if a and a[0] not in names:
            print("note: %s %s/%s: a frame also reads as %s" %
                  (fixture_name, remote, code, a[0]))


def write_all():
    os.makedirs(FIXTURES, exist_ok=True)
    os.makedirs(EXPECTED, exist_ok=True)
    for name, comment, remotes in FIXTURE_LIST:
        conf = ["# Acceptance fixture: %s." % comment,
                "# Written by gen_fixtures.py from each protocol's public"
                " timing; do not edit.", ""]
        exp = ["# Expected decodings of %s.lircd.conf (gen_fixtures.py)." %
               name,
               "# code <remote> <code>, then one line per decoding:",
               "# protocol|device|subdevice|obc|hex0|hex1|hex2|hex3|misc",
               "# known-failure <reason> marks a code the runner skips.", ""]
        for r in remotes:
            conf += ["begin remote", "  name  %s" % r.name,
                     "  flags RAW_CODES", "  eps            30",
                     "  aeps          100", "  frequency    %d" % r.freq,
                     "  gap          %d" % r.gap, "", "  begin raw_codes"]
            for cname, durs, decs in r.codes:
                check_serial(name, r.name, cname, durs, decs)
                if len(durs) > 255:
                    sys.exit("%s/%s: %d durations, more than LIRC renders" %
                             (r.name, cname, len(durs)))
                conf.append("    name %s" % cname)
                for i in range(0, len(durs), 8):
                    conf.append("      " + " ".join("%6d" % x
                                                    for x in durs[i:i + 8]))
                exp.append("code %s %s" % (r.name, cname))
                reason = KNOWN_FAILURES.get((name, r.name, cname))
                if reason:
                    exp.append("known-failure %s" % reason)
                for dd in decs:
                    exp.append("|".join(str(x) for x in dd))
            conf += ["  end raw_codes", "end remote", ""]
        with open(os.path.join(FIXTURES, name + ".lircd.conf"), "w") as fh:
            fh.write("\n".join(conf))
        with open(os.path.join(EXPECTED, name + ".txt"), "w") as fh:
            fh.write("\n".join(exp) + "\n")


def main():
    build_nec()
    build_kaseikyo()
    build_jvc_sharp_mitsubishi()
    build_pd24()
    build_pd_mid()
    build_pd_short()
    build_rc5()
    build_rc6()
    build_sony()
    build_xmp()
    build_biphase()
    build_solidtek()
    build_symbol()
    build_pw()
    build_more()
    write_all()


if __name__ == "__main__":
    main()
