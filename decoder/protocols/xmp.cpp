// SPDX-License-Identifier: GPL-2.0-or-later
// XMP family.
//
// Every burst of an XMP frame carries one nibble v in its total length: the
// mark is about 210 us and mark plus space last (v + 7) units of about
// 136.7 us. A frame is two halves of eight nibbles; each half is closed by
// one more burst whose space is a long gap, and the nibbles of a valid half
// sum to a multiple of 16.
//
// The test fits the unit to the frame, reads the nibbles of the frame and of
// the frame that follows it, repairs the usual misreadings (a nibble read one
// unit off, a lost nibble) with the help of the half checksums and of the
// following frame, and reports "XMP" with its suffixes, "Velodyne", or a
// generic description of an XMP-like frame.
#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "core/frame_view.h"
#include "core/signal.h"

namespace vespin {

namespace {

constexpr double kMinGap = 8000;         // us: shortest gap closing a half
constexpr double kGapPerNibble = 3;      // a half gap is 3 longest nibbles long
constexpr double kMaxMark = 300;         // us: longest XMP mark
constexpr double kMarkToBurst = 3;       // shortest burst / longest mark
constexpr double kStartUnits = 6.51;     // units of the shortest burst at first
constexpr double kMaxUnits = 22;         // units of nibble 15
constexpr double kUnitsOfZero = 6.5;     // nibble = rounded units - 7
constexpr double kNextRounding = 0.501;  // units past a count: next rounding
constexpr double kHalfBonus = 0.05;      // fit bonus of a half whose sum holds
constexpr double kBalanceSlack = 0.0001;  // units: deviations balanced
constexpr int kBalanceRounds = 64;        // never reached: one or two suffice
constexpr int kNibbleClamp = 1000;        // readings of bursts far off the unit
// Below this, a positive value's truncation to int is its floor.
constexpr double kTruncatable = 2147483647.0;

constexpr int kLongFrame = 18;    // bursts: longer frames carry more
constexpr int kFixedNibble = 15;  // P[3] of a valid frame
constexpr int kOddFixed = 14;     // P[3] of a frame only described
constexpr int kFirstToggle = 0;   // P[10] of a first transmission
constexpr int kRepeatToggle = 8;  // P[10] of a repeated frame
constexpr int kFinalToggle = 9;   // P[10] of a final frame
constexpr int kUsualOem = 0x44;   // OEM code that is not reported
constexpr int kVelodyneSum = 7;   // half sums of a Velodyne frame

// std::floor(x). The unit fit rounds positive counts of a few units: for
// them truncation is the floor, and costs a fraction of std::floor's
// handling of every double.
double floorOf(double x) {
  if (x > 0 && x < kTruncatable)
    return static_cast<double>(static_cast<int>(x));
  return std::floor(x);
}

bool isNibble(int v) { return v >= 0 && v <= 15; }
int mod16(int v) { return ((v % 16) + 16) % 16; }

// The nibble a burst of `burst` us stands for at `scale` units per us. A
// burst far off every nibble gives a value outside 0..15, clamped so that
// it stays an ordinary int.
int nibbleOf(double burst, double scale) {
  double v = floorOf(burst * scale - kUnitsOfZero);
  if (!(v > -kNibbleClamp)) return -kNibbleClamp;  // also NaN
  if (v > kNibbleClamp) return kNibbleClamp;
  return static_cast<int>(v);
}

// How often nibble v was counted; -1 for a value that is no nibble, so that
// "occurs so often" conditions on it never hold.
int countOf(const int* counts, int v) { return isNibble(v) ? counts[v] : -1; }

// v with its top bit flipped (first transmission <-> repeat), or -1.
int flip8(int v) { return isNibble(v) ? v ^ 8 : -1; }

void countNibbles(int* counts, const int* v, int from, int to) {
  std::fill(counts, counts + 16, 0);
  for (int i = from; i < to; ++i)
    if (isNibble(v[i])) ++counts[v[i]];
}

int sumOf(const int* v, int from, int to) {
  int s = 0;
  for (int i = from; i < to; ++i) s += v[i];
  return s;
}

// Working state of one call. Durations are addressed by their index in the
// stored signal, so that every look-up can be bounded by the stored end.
struct Xmp {
  explicit Xmp(Signal& s) : g(s), d(s.pDuration) {}

  Signal& g;
  const float* d;
  long frame = 0;       // first duration of the frame
  long frameEnd = 0;    // its trailing gap
  long repeat2 = 0;     // start of the stored copy of the repeat part
  long end = 0;         // end of the stored durations
  double gapFloor = 0;  // 3 x the longest nibble burst

  int n = 0;          // primary nibbles
  double D[16] = {};  // burst lengths being read
  int P[16] = {};     // primary nibbles
  int S[16] = {};     // second-frame nibbles, S[i] defined for i < k
  int k = 0;          // second-frame nibbles, 0 = no second frame
  int m = 0;          // second-frame span in bursts
  long start = 0;     // first duration of the second frame
  long cursor = 0;    // the second frame's first long gap
  int CP[16] = {}, CA[16] = {}, CB[16] = {}, CS[16] = {};
  int sumA = 0, sumB = 0;
  double bestS = 0, bestDev = 0;
  bool isLong = false, rec = false, cor = false, cal = false, cal2 = false;
  int F = -1;  // -1 undecided, 0 repeat, 1 first transmission
  bool hasFinal = false;
  bool wroteMisc = false;  // misc holds only what this test wrote

  void run();
  bool accept();
  void loadPrimary();
  bool fitUnit();
  double balance(double& s, double* R) const;
  double burstAt(long i) const { return double(d[i]) + d[i + 1]; }
  int nibAt(long i) const { return nibbleOf(burstAt(i), bestS); }
  void loadBursts(long base, int count);
  void readSecond();
  void countAll();
  void recoverFromSecond();
  void exchange1415();
  void repairDuplicate();
  bool repairRoute(int i, int sum, bool eligible, int& v) const;
  void applyRepair(int i, int v);
  void complete15();
  void complete14();
  bool isValid() const;
  void findFinal();
  bool reportXmp();
  void repairRemarks();
  void reportVariant();

  // Comparisons with the second frame; a nibble it does not have matches
  // nothing.
  bool sEq(int i, int v) const { return i < k && S[i] == v; }
  bool sAtMost(int i, int v) const { return i < k && S[i] <= v; }

  Text& misc();
  void remark(const char* fmt, ...) VESPIN_PRINTF(2, 3);
  void append(const char* text);
};

// Misc for the test's next write: the first one replaces what misc held
// before the test, later ones append to it.
Text& Xmp::misc() {
  if (!wroteMisc) g.out.misc.clear();
  wroteMisc = true;
  return g.out.misc;
}

void Xmp::append(const char* text) { misc().append(text); }

// A remark, preceded by a space when this call already wrote one.
void Xmp::remark(const char* fmt, ...) {
  if (wroteMisc && !g.out.misc.empty()) append(" ");
  va_list ap;
  va_start(ap, fmt);
  misc().appendV(fmt, ap);
  va_end(ap);
}

// Frame lengths (bursts) of an XMP frame: 16 to 18, or 25 and 26 for the
// long form.
bool xmpLength(int L) {
  return L == 16 || L == 17 || L == 18 || L == 25 || L == 26;
}

bool Xmp::accept() {
  const FrameView f = g.view();
  if (!xmpLength(f.length())) return false;
  gapFloor = kGapPerNibble * f.burst().max2;
  if (!f.framed(static_cast<float>(gapFloor)) || !f.framed(kMinGap))
    return false;
  double halfGap = f[17];  // off of burst 8
  if (halfGap < gapFloor || halfGap < kMinGap) return false;
  if (f.burst().min1 < kMarkToBurst * f.on().max1 || f.on().max1 > kMaxMark)
    return false;
  // Bursts without length cannot be fitted to a unit.
  return f.burst().min1 > 0;
}

// Burst lengths of bursts 0..7 and 9..count of the frame starting at `base`
// (burst 8 closes the first half) into D[0..count-1].
void Xmp::loadBursts(long base, int count) {
  for (int j = 0; j < count; ++j) {
    int burst = j < 8 ? j : j + 1;
    D[j] = burstAt(base + 2 * burst);
  }
}

void Xmp::loadPrimary() {
  const int length = g.view().length();
  isLong = length > kLongFrame;
  n = length <= kLongFrame ? length - 2 : length - 10;
  loadBursts(frame, n);
}

// Raises s until the most negative rounding deviation and the largest
// positive one are equal and opposite; returns the largest deviation. R
// holds the rounded unit counts of D at s on entry; the call reuses it.
double Xmp::balance(double& s, double* R) const {
  double maxDev = 0;
  for (int round = 0; round < kBalanceRounds; ++round) {
    double minDev = 0, xMin = 0;
    maxDev = 0;
    if (round > 0)
      for (int i = n - 1; i >= 0; --i) R[i] = floorOf(D[i] * s + 0.5);
    for (int i = n - 1; i >= 0; --i) {
      double dev = D[i] * s - R[i];
      if (dev > maxDev)
        maxDev = dev;
      else if (dev < minDev) {
        minDev = dev;
        xMin = D[i];
      }
    }
    if (maxDev + minDev >= -kBalanceSlack) break;
    double delta = 1.0;
    for (int i = n - 1; i >= 0; --i) {
      double up = R[i] - D[i] * s - minDev;
      delta = std::min(delta, up / (D[i] + xMin));
    }
    s += delta;
  }
  return maxDev;
}

// Searches the scale (units per us) upward from the shortest burst, one
// rounding change at a time, and keeps the scale whose worst deviation,
// less a bonus for each half whose checksum holds, is smallest. Returns
// false when no scale could be scored. Each pass raises at least one
// rounded count, so the search ends after at most 16 x 16 passes.
bool Xmp::fitUnit() {
  double s = kStartUnits / g.sBurst.min1, best = 1.0;
  bool scored = false;
  for (;;) {
    double bonus = 0, next = 999.0;
    int half = 0;
    double R[16];  // the rounded unit counts at s
    for (int i = n - 1; i >= 0; --i) {
      double r = R[i] = floorOf(D[i] * s + 0.5);
      if (r > kMaxUnits) return scored;
      half += static_cast<int>(r);
      next = std::min(next, (r + kNextRounding) / D[i]);
      if (i == 8 || i == 0) {
        int excess = half - 8;
        half = 0;
        if (excess % 16 == 0 && (i == 0 || n == 16)) bonus -= kHalfBonus;
      }
    }
    double maxDev = balance(s, R);
    if (maxDev + bonus < best) {
      best = maxDev + bonus;
      bestDev = maxDev;
      bestS = s;
      scored = true;
    }
    s = next;
  }
}

// The frame that follows: from the first on after the frame (or, for a long
// frame, from its last nine bursts) up to its first long gap.
void Xmp::readSecond() {
  start = isLong ? frameEnd - 17 : frameEnd + 1;
  long after = isLong ? frameEnd : frameEnd + 18;  // the gap lies past this
  cursor = start;
  while (cursor < repeat2 &&
         !(cursor > after && d[cursor] > gapFloor && d[cursor] > kMinGap))
    ++cursor;
  m = static_cast<int>((cursor - start + 1) / 2);
  k = std::min(m - 2, 16);
  if (m <= 15 || d[start + 17] <= gapFloor) {
    k = 0;
    return;
  }
  loadBursts(start, k);
  for (int i = 0; i < k; ++i) S[i] = nibbleOf(D[i], bestS);
  if (!isLong || m < 18 || m > 26) return;
  if (d[cursor] < 2.0 * g.maxDur) {
    k = m - 10;
  } else {
    // Align the ends of the two frames; below 14 nibbles nothing is used.
    while (k > 13 && !std::equal(S + k - 4, S + k, P + n - 4)) --k;
  }
  if (k <= 13) k = 0;
}

void Xmp::countAll() {
  countNibbles(CP, P, 0, n);
  countNibbles(CA, P, 0, 8);
  countNibbles(CB, P, 8, n);
  countNibbles(CS, S, 0, k);
}

// Repairs the primary frame's second half from the second frame.
void Xmp::recoverFromSecond() {
  if (CP[kRepeatToggle] == 0 && CS[kRepeatToggle] == 0 && k <= 15) {
    // The second frame lost its toggle nibble.
    for (int j = 15; j >= 11; --j) S[j] = S[j - 1];
    S[10] = kRepeatToggle;
    ++k;
  }
  int b1 = mod16(sumOf(P, 8, n)), b2 = mod16(sumOf(S, 8, k));
  if (k != 16 || S[10] != kRepeatToggle) return;
  if (!(n == 15 || (n == 16 && b1 != 0))) return;
  if (n == 16) {
    F = P[10] == kFirstToggle;
    int t = flip8(S[9]);
    if (F == 1 && (b1 == 1 || b1 == 15) && b2 == 0 && mod16(P[9] - b1) == t &&
        t > 8 && countOf(CP, t) == 0 && countOf(CS, t) == 0 &&
        countOf(CP, P[9]) == 1 && countOf(CS, P[9]) == 0) {
      CP[P[9]] = 0;
      CP[t] = 1;
      P[9] = t;
      b1 = 0;
      rec = true;
    }
  } else {
    F = (P[9] == 0 && countOf(CP, flip8(S[9])) == 0) ||
        (P[10] == kFirstToggle && mod16(P[9] - S[9] - b1) == 8);
  }
  if (b1 != 0 && (b2 == 0 || (n == 16 && F == 1 && P[9] > S[9]))) {
    std::copy(S + 8, S + 16, P + 8);
    n = 16;
    rec = true;
  }
  countNibbles(CB, P, 8, n);
}

// A first half that is one off with a 14 and a 15 of which one was misread.
void Xmp::exchange1415() {
  if (n != 16 || (sumA != 1 && sumA != 15)) return;
  int v = sumA == 15 ? 15 : 14;
  int w = v ^ 1;
  if (P[3] != w || CA[w] != 2 || CP[v] != 0 || CS[v] != 0) return;
  if (v == 15) {
    P[3] = 15;
  } else {
    for (int i = 0; i < 8; ++i)
      if (i != 3 && P[i] == 15) P[i] = 14;
  }
  CA[14] = CA[15] = 1;
  sumA = 0;
  cor = true;
}

// Whether nibble i of a half that sums to `sum` can be read one off into an
// unused value v.
bool Xmp::repairRoute(int i, int sum, bool eligible, int& v) const {
  if (sum == 0 || !eligible) return false;
  v = sum == 1 ? i - 1 : i + 1;
  return v <= 15 && CP[v] == 0 && CS[v] == 0;
}

// A nibble 9..15 that occurs twice was probably read one off from an unused
// neighbour value in a half whose checksum is one off.
void Xmp::repairDuplicate() {
  if (n != 16) return;
  if (!(sumA == 0 || sumB == 0 || sumA == sumB)) return;
  auto small = [](int x) { return x == 0 || x == 1 || x == 15; };
  if (!small(sumA) || !small(sumB) || (sumA == 0 && sumB == 0)) return;
  for (int i = 15; i >= 9; --i) {
    if (!(CP[i] > 1 || CS[i] > 1)) continue;
    bool zeroPair = P[12] == P[13] && P[14] == P[15] &&
                    ((P[12] == 0 && P[14] == i) || (P[12] == i && P[14] == 0));
    int v = 0;
    if (repairRoute(i, sumB, CB[i] == 1 || (CB[i] == 2 && zeroPair), v) ||
        repairRoute(i, sumA, CA[i] == 1, v)) {
      applyRepair(i, v);
      return;
    }
  }
}

void Xmp::applyRepair(int i, int v) {
  if (CA[i] == 1 && sumA == mod16(i - v)) {
    for (int j = 0; j < 8; ++j)
      if (P[j] == i) P[j] = v;
    cor = true;
    sumA = 0;
  }
  if (CB[i] > 0 && sumB == mod16(i - v)) {
    for (int j = 15; j >= 8; --j)
      if (P[j] == i) {
        P[j] = v;
        break;
      }
    sumB = 0;
    if (CB[i] == 1)
      cor = true;
    else
      cal = true;
  }
}

// A 15-nibble frame whose second frame also lost a nibble: put the nibble
// that balances the checksum where an OBC byte is zero.
void Xmp::complete15() {
  if (n != 15 || k != 15) return;
  if (P[8] != P[0] || S[8] != P[0] || (P[10] != 0 && P[10] != 8) ||
      S[10] != 8 || P[11] != P[2] || S[11] != P[2] || P[12] != S[12] ||
      P[13] != S[13] || P[14] != S[14])
    return;
  int s1 = mod16(16 - sumOf(P, 8, 15)), s2 = mod16(16 - sumOf(S, 8, 15));
  bool ok1 = countOf(CP, s1) == 0 && countOf(CS, s1) == 0;
  bool ok2 = countOf(CP, s2) == 0 && countOf(CS, s2) == 0;
  int x = 0;
  if (s1 == s2) {
    if (ok1) x = s1;
  } else if (ok1 != ok2) {
    x = ok1 ? s1 : s2;
  } else if (ok1) {
    x = P[9] < S[9] ? s1 : s2;
  }
  if (P[12] == 0 && P[13] == 0) {
    P[15] = x;
    cal = true;
  }
  if (P[13] == 0 && P[14] == 0) {
    P[15] = 0;
    P[13] = x;
    cal = true;
  }
  if (cal) {
    P[9] = mod16(P[9] + s1 - x);
    n = 16;
    sumB = 0;
  }
}

// A 14-nibble repeat frame that lost a zero second OBC byte.
void Xmp::complete14() {
  cal2 = false;
  if (n == 14 && sumB == 0 && CP[0] == 0 && P[10] == kRepeatToggle) {
    P[14] = P[15] = 0;
    n = 16;
    cal2 = true;
  }
}

bool Xmp::isValid() const {
  // A value outside 0..15 is no nibble, whatever the checksums say.
  for (int i = 0; i < n; ++i)
    if (!isNibble(P[i])) return false;
  int t = P[10];
  return sumA == 0 && sumB == 0 && n == 16 && P[3] == kFixedNibble &&
         P[8] == P[0] && (t == 0 || t == 1 || t == 8 || t == 9) &&
         P[11] == P[2];
}

// Looks along the frames that follow for a final frame: the same frame with
// its checksum nibble one less and toggle nibble 9.
void Xmp::findFinal() {
  long base = F == 1 ? start : frame;
  int L = F == 1 ? k + 1 + (m <= 18) : n + 1 + (g.nFrameL <= kLongFrame);
  long period = 2L * L;
  long q = base + period;
  bool uKnown = F == 0 || k > 9;
  int u = F == 1 ? mod16(S[9] - 1) : mod16(P[9] - 1);
  long i = 0;
  // Both pairs of a comparison lie before q + i + 2 < end.
  for (; q + i < end - 2; i += 2) {
    if (isLong && i % period == 0 && d[base + i + 1] < kMinGap &&
        d[q + i + 1] > kMinGap)
      q += 2;
    bool gaps = d[base + i + 1] > kMinGap && d[q + i + 1] > kMinGap;
    if (!gaps && nibAt(base + i) != nibAt(q + i)) break;
  }
  if (!(q + i < end - 6) || i % period <= 17) return;
  int a = nibAt(q + i), b = nibAt(q + i + 2), e = nibAt(q + i + 4);
  bool gap3 = d[q + i - 3] > kMinGap, gap5 = d[q + i - 5] > kMinGap;
  bool aIsU = uKnown && a == u;
  bool free9 = CP[9] == 0 && CS[9] == 0;
  bool freeU = uKnown && CP[u] == 0 && CS[u] == 0;
  hasFinal = (gap3 && aIsU && sEq(11, e)) ||
             (gap5 && a == kFinalToggle && sEq(11, b) && sEq(12, e)) ||
             (((a == kFinalToggle && freeU) || (aIsU && free9)) && gap3 &&
              sEq(11, b) && sEq(12, e));
}

// Reports a valid frame; false when it is dropped instead.
bool Xmp::reportXmp() {
  if (F == -1) F = P[10] == kFirstToggle;
  hasFinal = false;
  findFinal();
  if (!hasFinal) {
    if (P[10] == kFinalToggle) {
      hasFinal = true;
    } else if (!g.framed(2 * g.maxDur) && g.nFrameL <= kLongFrame &&
               sAtMost(10, kRepeatToggle)) {
      g.out.misc.clear();
      return false;
    }
  }
  int A = 16 * P[12] + P[13], B = 16 * P[14] + P[15];
  int oem = 16 * P[4] + P[5];
  g.out.setDevice(16 * P[6] + P[7]);
  g.out.setSubDevice(16 * P[0] + P[2]);
  if (hasFinal) remark("With Final Frame.");
  if (oem != kUsualOem) remark("OEM = %d", oem);
  const char* suffix = "";
  if (A != 0 && B != 0) {
    remark("OBC2 = %d Hex2 = %02X", B, B);
  } else if (A != 0) {
    suffix = "-1";
  } else if (B != 0) {
    suffix = "-2";
  } else {
    suffix = "-1/2";
  }
  const int obc = A != 0 ? A : B;
  g.out.setHex(0, obc);
  g.out.setObc(obc);
  g.out.name.setF("XMP%s", suffix);
  g.xmpDecoded = 1;
  if (F == 0) {
    g.out.frameKind = g.out.nextKind = kKindCopies;
  } else {
    g.out.frameKind = kKindStartRepeats;
  }
  if (hasFinal)
    g.out.frameKind = g.out.frameKind == kKindStartRepeats
                          ? kKindStartRepeatsEnd
                          : kKindRepeatsEnd;
  return true;
}

// "(End, Rec, Cor, Cal, Cal2)": which repairs the reading needed.
void Xmp::repairRemarks() {
  if (!(isLong || rec || cor || cal || cal2)) return;
  remark("(");
  bool item = false;
  auto add = [&](bool on, const char* name) {
    if (!on) return;
    append(item ? ", " : "");
    append(name);
    item = true;
  };
  add(isLong, "End");
  add(rec, "Rec");
  add(cor, "Cor");
  add(cal, "Cal");
  add(cal2, "Cal2");
  append(")");
}

// An XMP-like frame that is not valid XMP.
void Xmp::reportVariant() {
  bool nibbles = true;
  for (int i = 0; i < n; ++i) nibbles = nibbles && isNibble(P[i]);
  if (nibbles && sumA == kVelodyneSum && sumB == kVelodyneSum && n == 16 &&
      P[0] == P[8] && P[2] == P[10] && P[3] == 15 && P[11] == 15 &&
      P[4] == P[12] && P[6] == P[14] && P[7] == P[15]) {
    g.out.setObc(16 * P[6] + P[7]);
    g.out.setDevice(P[4]);
    g.out.setSubDevice(16 * P[0] + P[2]);
    g.out.name.set("Velodyne");
    return;
  }
  static const char kDigits[] = "0123456789ABCDEF";
  char hex[17];
  for (int i = 0; i < n; ++i) hex[i] = isNibble(P[i]) ? kDigits[P[i]] : '?';
  hex[n] = 0;
  g.out.name.setF("XMP:%d.%03d-%s", static_cast<int>(1 / bestS + 0.5),
                  static_cast<int>(1000 * bestDev + 0.5), hex);
  if (sumA == 0) g.xmpDecoded = 1;
}

void Xmp::run() {
  if (!accept()) return;
  frame = g.pFrame - d;
  frameEnd = g.pFrameEnd - d;
  repeat2 = g.pRepeat2 - d;
  end = g.pEnd - d;
  loadPrimary();
  bool scored = fitUnit();
  // Weaker tests stay quiet inside an XMP-shaped frame from here on.
  g.out.requestPreemption(1, g.nFrameL);
  if (!scored) return;
  for (int i = 0; i < n; ++i) P[i] = nibbleOf(D[i], bestS);
  readSecond();
  countAll();
  if (k > 0) recoverFromSecond();
  sumA = mod16(sumOf(P, 0, 8));
  sumB = mod16(sumOf(P, 8, n));
  exchange1415();
  repairDuplicate();
  complete15();
  complete14();
  if (P[3] != kFixedNibble && P[3] != kOddFixed) return;
  bool reported = false;
  if (isValid()) {
    if (!reportXmp()) return;
    reported = true;
  }
  repairRemarks();
  if (!reported) reportVariant();
}

}  // namespace

// Needs of tryXMP: the lengths of xmpLength and the gap after each half
// (accept).
const Signal::FrameNeeds Signal::needsXMP = Signal::FrameNeeds()
                                                .length(16)
                                                .length(17)
                                                .length(18)
                                                .length(25)
                                                .length(26)
                                                .framed(kMinGap);

void Signal::tryXMP() {
  // The frame scan runs this test at every frame length; most lengths are
  // ruled out before the test's working state is set up.
  if (!xmpLength(nFrameL)) return;
  Xmp x(*this);
  x.run();
}

}  // namespace vespin
