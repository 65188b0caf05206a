#!/usr/bin/python3
"""Converts configurations with tavrel into every format and checks each
output with independent readers: the JSON document against its JSON Schema
(python3-jsonschema) and against the XML document of the same input field
by field; the Broadlink packets decoded back to durations and compared
with the rendered ones of the JSON document; the IRDB files by a strict CSV
reader, named as the file name rule says and holding the XML's first
certain decoding of each code.

Usage: check_outputs.py TAVREL SCHEMA CONFIG_OR_FOLDER...
"""
import concurrent.futures
import csv
import io
import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import jsonschema

ENV = dict(os.environ, SOURCE_DATE_EPOCH="1700000000",
           TAVREL_CREATOR="Checker")
ENV.pop("LIRC_XML_EXPORTDIR", None)
TICK_NUM, TICK_DEN = 269000, 8192  # one tick in microseconds: 269000/8192
MAX_TICKS = 0xFFFF
RESERVED = re.compile(r"^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$", re.I)
MAX_NAME_BYTES = 100


def run(tavrel, fmt, out, conf):
    return subprocess.run([tavrel, "-f", fmt, "-o", out, conf], env=ENV,
                          capture_output=True)


def fail(conf, message):
    raise AssertionError("%s: %s" % (conf, message))


def number(text):
    value = int(text)
    return None if value == -1 else value


def check_json(conf, doc, root, validator):
    errors = sorted(validator.iter_errors(doc), key=lambda e: e.path)
    if errors:
        fail(conf, "JSON schema: %s at %s" % (errors[0].message,
                                              list(errors[0].path)))
    for key, value in root.attrib.items():
        if doc[key] != value:
            fail(conf, "root %s: %r != %r" % (key, doc[key], value))
    remotes = root.findall("remote")
    if len(remotes) != len(doc["remotes"]):
        fail(conf, "remote count")
    for xr, jr in zip(remotes, doc["remotes"]):
        if xr.get("name") != jr["name"]:
            fail(conf, "remote name %r != %r" % (jr["name"], xr.get("name")))
        lircdata = xr.find("lircdata").attrib
        if list(lircdata) != list(jr["lircdata"]):
            fail(conf, "lircdata keys differ")
        for key, value in lircdata.items():
            expected = value if key == "type" else int(value)
            if jr["lircdata"][key] != expected:
                fail(conf, "lircdata %s" % key)
        codes = [c for c in xr if c.tag in ("code", "failedcode")]
        if len(codes) != len(jr["codes"]):
            fail(conf, "code count of %r" % jr["name"])
        for xc, jc in zip(codes, jr["codes"]):
            if (xc.get("name"), xc.get("codeno")) != (jc["name"], jc["codeno"]):
                fail(conf, "code %r" % jc["name"])
            if jc["rendered"] != (xc.tag == "code"):
                fail(conf, "rendered of %r" % jc["name"])
            if xc.tag == "failedcode":
                if jc["length"] != int(xc.get("length")):
                    fail(conf, "length of %r" % jc["name"])
                continue
            if xc.find("ccf").text != jc["ccf"]:
                fail(conf, "ccf of %r" % jc["name"])
            words = jc["ccf"].split()
            sent = sent_durations(jc)
            if len(words) != 4 + len(jc["durations"]) + 1 or \
                    int(words[2], 16) != len(sent) // 2:
                fail(conf, "ccf length of %r" % jc["name"])
            xd = xc.findall("decoding")
            if len(xd) != len(jc["decodings"]):
                fail(conf, "decoding count of %r" % jc["name"])
            for x, j in zip(xd, jc["decodings"]):
                for key, value in x.attrib.items():
                    text = key in ("protocol", "misc", "error")
                    if j[key] != (value if text else number(value)):
                        fail(conf, "decoding %s of %r" % (key, jc["name"]))


def sent_durations(code):
    sent = list(code["durations"])
    if len(sent) % 2 == 1:
        sent.append(code["min_remaining_gap"])
    return sent


def unique(names, fold):
    """The documented rule: a repeated name gets " (2)", " (3)"..."""
    taken, out = set(), []
    for name in names:
        candidate, n = name, 2
        while fold(candidate) in taken:
            candidate = "%s (%d)" % (name, n)
            n += 1
        taken.add(fold(candidate))
        out.append(candidate)
    return out


def fat_fold(name):
    return "".join(c.lower() if "A" <= c <= "Z" or
                   ("\u00c0" <= c <= "\u00de" and c != "\u00d7") else c
                   for c in name)


def decode_packet(conf, text):
    p = __import__("base64").b64decode(text, validate=True)
    if p[0] != 0x26 or p[1] != 0 or len(p) % 16 != 0:
        fail(conf, "packet header or padding")
    length = p[2] | p[3] << 8
    if not 0 <= len(p) - 4 - length < 16 or any(p[4 + length:]):
        fail(conf, "packet length")
    entries, i = [], 4
    while i < 4 + length:
        if p[i]:
            entries.append(p[i])
            i += 1
        else:
            entries.append(p[i + 1] << 8 | p[i + 2])
            i += 3
    if i != 4 + length:
        fail(conf, "packet ends inside a duration")
    ticks, k = [], 0
    while k < len(entries):
        d = entries[k]
        while k + 2 < len(entries) and entries[k + 1] == 0 and \
                entries[k] == MAX_TICKS:
            d += entries[k + 2]
            k += 2
        ticks.append(d)
        k += 1
    return ticks


def check_broadlink(conf, obj, doc):
    remotes = doc["remotes"]
    names = unique([r["name"] for r in remotes], lambda n: n)
    if list(obj) != names:
        fail(conf, "Broadlink remote keys %r" % list(obj))
    for key, remote in zip(names, remotes):
        codes = [c for c in remote["codes"] if c["rendered"] and c["durations"]]
        keys = unique([c["name"] for c in codes], lambda n: n)
        if list(obj[key]) != keys:
            fail(conf, "Broadlink code keys of %r" % key)
        for k, code in zip(keys, codes):
            expected = [(max(d, 0) * TICK_DEN + TICK_NUM // 2) // TICK_NUM
                        for d in sent_durations(code)]
            if decode_packet(conf, obj[key][k]) != expected:
                fail(conf, "packet of %r differs from its durations" % k)


def safe_name(name):
    out = []
    for c in name:
        bad = (ord(c) < 0x20 or 0x7F <= ord(c) < 0xA0 or
               0xDC80 <= ord(c) <= 0xDCFF or c in '<>:"/\\|?*')
        out.append("_" if bad else c)
    s = "".join(out).lstrip(". ").rstrip(". ")
    b = s.encode("utf-8", "surrogateescape")
    if len(b) > MAX_NAME_BYTES:
        s = b[:MAX_NAME_BYTES].decode("utf-8", "ignore").rstrip(". ")
    if s.startswith("-"):
        s = "_" + s[1:]
    stem = s.split(".")[0].rstrip(" ")
    if RESERVED.match(stem):
        dot = s.find(".")
        s = s + "_" if dot < 0 else s[:dot] + "_" + s[dot:]
    return s or "_"


def file_names(byte_names):
    return unique([safe_name(n) for n in byte_names], fat_fold)


def check_irdb(conf, folder, root, byte_names):
    remotes = root.findall("remote")
    files = sorted(os.listdir(folder))
    if len(files) != len(remotes):
        fail(conf, "IRDB file count %d for %d remotes" % (len(files),
                                                         len(remotes)))
    expected = file_names(byte_names)
    if sorted(n + ".csv" for n in expected) != files:
        fail(conf, "IRDB file names %r, expected %r" % (files, expected))
    for name, remote in zip(expected, remotes):
        raw = open(os.path.join(folder, name + ".csv"), "rb").read()
        if b"\r" in raw:
            fail(conf, "IRDB lines of %r do not end in LF alone" % name)
        text = raw.decode("utf-8")
        rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
        if not text.endswith("\n") or rows[0] != ["functionname", "protocol",
                                                  "device", "subdevice",
                                                  "function"]:
            fail(conf, "IRDB header of %r" % name)
        wanted = []
        for code in remote.findall("code"):
            for d in code.findall("decoding"):
                if "?" not in d.get("protocol"):
                    wanted.append([code.get("name"), d.get("protocol"),
                                   d.get("device"), d.get("subdevice"),
                                   d.get("obc")])
                    break
        if rows[1:] != wanted:
            bad = [(a, b) for a, b in zip(rows[1:], wanted) if a != b][:1]
            fail(conf, "IRDB rows of %r: %d rows for %d codes, %r" % (
                name, len(rows) - 1, len(wanted), bad))


FLIPPER_HEADER = ["Filetype: IR signals file", "Version: 1"]
FLIPPER_PARSED = re.compile(
    r"^protocol: [A-Za-z0-9]+\naddress: ([0-9A-F]{2} ){3}[0-9A-F]{2}\n"
    r"command: ([0-9A-F]{2} ){3}[0-9A-F]{2}$")


def check_flipper(conf, folder, doc, file_names):
    """Each file: the header, then one block per code a Flipper can take,
    in order; raw blocks hold the rendered durations exactly."""
    for name, remote in zip(file_names, doc["remotes"]):
        text = open(os.path.join(folder, name + ".ir"), "rb").read()
        if b"\r" in text:
            fail(conf, "Flipper file %r holds a CR" % name)
        lines = text.decode("utf-8").split("\n")
        if lines[:2] != FLIPPER_HEADER or lines[-1] != "":
            fail(conf, "Flipper header of %r" % name)
        blocks = []
        for line in lines[2:-1]:
            if line == "#":
                blocks.append([])
            elif not blocks:
                fail(conf, "Flipper file %r: text before the first block" %
                     name)
            else:
                blocks[-1].append(line)
        freq = remote["lircdata"]["freq"]
        kept = [c for c in remote["codes"] if c["rendered"] and
                len(c["durations"]) <= 1024 and 10000 <= freq <= 1000000]
        if len(blocks) != len(kept):
            fail(conf, "Flipper file %r: %d blocks for %d codes" % (
                name, len(blocks), len(kept)))
        for block, code in zip(blocks, kept):
            fields = block
            if not fields[0].startswith("name: "):
                fail(conf, "Flipper block without a name in %r" % name)
            shown = fields[0][len("name: "):]
            if re.fullmatch(r"[ -~]+", code["name"]) and shown != code["name"]:
                fail(conf, "Flipper name %r for %r" % (shown, code["name"]))
            if fields[1] == "type: parsed":
                if not FLIPPER_PARSED.match("\n".join(fields[2:])):
                    fail(conf, "Flipper parsed block of %r" % shown)
            elif fields[1] == "type: raw":
                expected = ["frequency: %d" % freq,
                            "data: " + " ".join(map(str, code["durations"]))]
                if [fields[2], fields[4]] != expected or \
                        not re.fullmatch(r"duty_cycle: [01]\.\d{6}",
                                         fields[3]):
                    fail(conf, "Flipper raw block of %r" % shown)
            else:
                fail(conf, "Flipper block type %r" % fields[1])


def remote_byte_names(conf):
    """The remote names of a configuration as Python strings of its bytes
    (invalid UTF-8 as lone surrogates), when the file is simple enough to
    read them off; None otherwise."""
    try:
        data = open(conf, "rb").read()
    except OSError:
        return None
    if b"include" in data or b"\0" in data:
        return None
    names, inside = [], False
    for line in data.split(b"\n"):
        words = line.split()
        if len(words) >= 2 and words[0].lower() == b"begin" and \
                words[1].lower() == b"remote":
            inside = True
        elif inside and len(words) >= 2 and words[0].lower() == b"name":
            names.append(words[1].decode("utf-8", "surrogateescape"))
            inside = False
    return names


def xml_form(name):
    """A name read off the file as the XML shows it: bytes that are not
    UTF-8 as Latin-1 characters, controls XML forbids as U+FFFD."""
    out = []
    for c in name:
        if 0xDC80 <= ord(c) <= 0xDCFF:
            c = chr(ord(c) - 0xDC00)
        if ord(c) < 0x20 and c not in "\t\n\r":
            c = "\ufffd"
        out.append(c)
    return "".join(out)


def in_list_order(byte_names, xml_names):
    """The names read off the file in the order of the document (the
    library may list remotes in another order than the file); the XML's
    names when they cannot all be matched."""
    left = list(byte_names or [])
    ordered = []
    for x in xml_names:
        match = [n for n in left if xml_form(n) == x]
        if not match:
            return xml_names
        ordered.append(match[0])
        left.remove(match[0])
    return ordered


def check_one(tavrel, validator, conf):
    with tempfile.TemporaryDirectory() as work:
        x = run(tavrel, "xml", os.path.join(work, "d.xml"), conf)
        runs = {f: run(tavrel, f, os.path.join(work, f), conf)
                for f in ("json", "broadlink", "irdb", "flipper")}
        for f, r in runs.items():
            if r.returncode != x.returncode:
                fail(conf, "%s status %d, xml %d" % (f, r.returncode,
                                                     x.returncode))
        if x.returncode != 0:
            return "refused"
        root = ET.parse(os.path.join(work, "d.xml")).getroot()
        doc = json.load(open(os.path.join(work, "json"), encoding="utf-8"))
        check_json(conf, doc, root, validator)
        check_broadlink(conf, json.load(open(os.path.join(work, "broadlink"),
                                             encoding="utf-8")), doc)
        xml_names = [r.get("name") for r in root.findall("remote")]
        names = in_list_order(remote_byte_names(conf), xml_names)
        check_irdb(conf, os.path.join(work, "irdb"), root, names)
        check_flipper(conf, os.path.join(work, "flipper"), doc,
                      file_names(names))
        return "checked"


def main():
    tavrel, schema = sys.argv[1], sys.argv[2]
    validator = jsonschema.Draft202012Validator(json.load(open(schema)))
    confs = []
    for arg in sys.argv[3:]:
        if os.path.isdir(arg):
            for top, _, files in os.walk(arg):
                confs += [os.path.join(top, f) for f in sorted(files)]
        else:
            confs.append(arg)
    results = {}
    failures = []
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        jobs = {pool.submit(check_one, tavrel, validator, c): c for c in confs}
        for job in concurrent.futures.as_completed(jobs):
            try:
                results[jobs[job]] = job.result()
            except AssertionError as e:
                failures.append(str(e))
    for f in sorted(failures):
        print("FAIL:", f)
    print("%d configurations: %d checked, %d refused by tavrel, %d failed" % (
        len(confs), list(results.values()).count("checked"),
        list(results.values()).count("refused"), len(failures)))
    return 1 if failures or not results else 0


if __name__ == "__main__":
    sys.exit(main())
