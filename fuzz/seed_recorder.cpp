// SPDX-License-Identifier: GPL-2.0-or-later
// Seed recorder: linked into the decoder test suite with the decoder entry
// wrapped (-Wl,--wrap=Vespin), it writes every call the tests make as a
// vespin_fuzz input into the directory named by TAVREL_SEED_DIR, then makes
// the call. The tests' signals are realistic trains of every protocol, so
// they are good seeds; calls outside the fuzz input's ranges (counts above
// kMaxCount, levels of 8 and more) are not written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vespin_input.h"

extern "C" void __real_Vespin(unsigned int* context, int* bursts, int freq,
                              int singleBurstCount, int repeatBurstCount,
                              char* protocol, int* device, int* subDevice,
                              int* obc, int* hex, char* misc, char* error);

namespace {

// Extra-part bursts the input layout can carry.
constexpr int kMaxExtra = 255 - vfuzz::kDeviceOptionBase;
// Highest context level the fuzz target uses.
constexpr int kMaxLevel = 7;

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

void record(const char* dir, const unsigned* context, const int* bursts,
            int freq, int single, int repeat, int device, int subDevice) {
  if (context == nullptr || bursts == nullptr || single < 0 || repeat < 0 ||
      single > vfuzz::kMaxCount || repeat > vfuzz::kMaxCount ||
      device < -kMaxExtra || subDevice < -kMaxLevel)
    return;
  vfuzz::Call c;
  c.freq = freq;
  c.single = single;
  c.repeat = repeat;
  c.device = device;
  c.subDevice = subDevice;
  int level = subDevice < -1 ? -subDevice : 2;
  // Levels above 2 read and write up to six words.
  int words = level > 2 ? 6 : 2;
  for (int i = 0; i < words; ++i) c.context[i] = context[i];
  size_t n = vfuzz::durationCount(c);
  c.bursts.assign(bursts, bursts + n);
  std::vector<uint8_t> bytes = vfuzz::serialize(c);
  char name[32];
  std::snprintf(name, sizeof name, "/%016llx",
                static_cast<unsigned long long>(fnv1a(bytes)));
  std::FILE* f = std::fopen((std::string(dir) + name).c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

extern "C" void __wrap_Vespin(unsigned int* context, int* bursts, int freq,
                              int singleBurstCount, int repeatBurstCount,
                              char* protocol, int* device, int* subDevice,
                              int* obc, int* hex, char* misc, char* error) {
  if (const char* dir = std::getenv("TAVREL_SEED_DIR"))
    record(dir, context, bursts, freq, singleBurstCount, repeatBurstCount,
           *device, *subDevice);
  __real_Vespin(context, bursts, freq, singleBurstCount, repeatBurstCount,
                protocol, device, subDevice, obc, hex, misc, error);
}
