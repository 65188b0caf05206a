// SPDX-License-Identifier: GPL-2.0-or-later
// A C++ program with names of its own that a decoder library would also
// define if it did not keep its internals in a namespace: a class Signal
// with the decoder's constructor and member signatures and a function
// parity(unsigned). Linked against the static library it must build (no
// name defined twice) and both its own names and the decoder must work.
#include <cstdio>
#include <cstring>

#include "vespin.h"

class Signal {
 public:
  Signal(unsigned int* context, int* bursts, int freq, int singleBurstCount,
         int repeatBurstCount, char* protocol, int* device, int* subDevice,
         int* obc, int* hex, char* misc, char* error);
  ~Signal();
  void scanFrames();
  void nextDecoding();
  void cleanup();
  int getBit(int bit);
  int phaseBit();
  void tryRC5();
  int value = 0;
};

Signal::Signal(unsigned int*, int*, int freq, int, int, char*, int*, int*, int*,
               int*, char*, char*)
    : value(freq) {}
Signal::~Signal() = default;
void Signal::scanFrames() { value += 1; }
void Signal::nextDecoding() { value += 2; }
void Signal::cleanup() { value = 0; }
int Signal::getBit(int bit) { return value >> bit & 1; }
int Signal::phaseBit() { return -value; }
void Signal::tryRC5() { value *= 10; }

int parity(unsigned value) { return static_cast<int>(value) + 100; }

namespace {

// NEC: lead-in, device 0x20, its complement, function 0x45, its complement
// (bits least significant first), stop pulse and gap; microseconds.
constexpr int kBursts = 34;

int* putByte(int* d, unsigned byte) {
  for (int bit = 0; bit < 8; ++bit) {
    *d++ = 560;
    *d++ = (byte >> bit) & 1 ? 1690 : 560;
  }
  return d;
}

}  // namespace

int main() {
  int failures = 0;
  Signal own(nullptr, nullptr, 5, 0, 0, nullptr, nullptr, nullptr, nullptr,
             nullptr, nullptr, nullptr);
  own.scanFrames();
  own.nextDecoding();
  own.tryRC5();
  if (own.value != 80 || own.phaseBit() != -80 || parity(1) != 101) {
    std::printf("FAIL: the program's own Signal or parity was replaced\n");
    ++failures;
  }

  int bursts[2 * kBursts];
  int* d = bursts;
  *d++ = 9000;
  *d++ = 4500;
  d = putByte(d, 0x20);
  d = putByte(d, 0xDF);
  d = putByte(d, 0x45);
  d = putByte(d, 0xBA);
  *d++ = 560;
  *d++ = 40000;
  unsigned context[2] = {0, 0};
  char protocol[256], misc[256], error[256];
  int device = -1, subDevice = -1, obc = -1, hex[4];
  Vespin(context, bursts, 38000, kBursts, 0, protocol, &device, &subDevice,
         &obc, hex, misc, error);
  if (std::strcmp(protocol, "NEC") != 0 || device != 0x20 || obc != 0x45) {
    std::printf("FAIL: decoded \"%s\" device %d obc %d, expected NEC 32 69\n",
                protocol, device, obc);
    ++failures;
  }
  std::printf(failures ? "FAILED\n" : "OK\n");
  return failures ? 1 : 0;
}
