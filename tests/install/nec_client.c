/* SPDX-License-Identifier: GPL-2.0-or-later */
/*
 * A C program against the installed decoder: checks the version text, the
 * protocol table entries and one NEC decoding. Argument: the version the
 * package says it is. Exit status 0 when everything matches.
 */
#include <stdio.h>
#include <string.h>
#include <vespin.h>

/* NEC timing, microseconds. */
enum {
  kLeadMark = 9000,
  kLeadSpace = 4500,
  kBitMark = 560,
  kZeroSpace = 560,
  kOneSpace = 1690,
  kStopMark = 560,
  kFinalGap = 40000
};

/* Device 0x20 and function 0x45, each followed by its complement. */
enum { kDevice = 0x20, kFunction = 0x45 };

/* Lead-in, 32 bits, stop pulse. */
enum { kBursts = 1 + 32 + 1 };

static int* put_byte(int* d, unsigned byte) {
  for (int bit = 0; bit < 8; ++bit) { /* least significant bit first */
    *d++ = kBitMark;
    *d++ = (byte >> bit) & 1 ? kOneSpace : kZeroSpace;
  }
  return d;
}

static int failures = 0;

static void expect_int(const char* what, int got, int want) {
  if (got != want) {
    printf("FAIL %s: %d, expected %d\n", what, got, want);
    ++failures;
  }
}

static void expect_text(const char* what, const char* got, const char* want) {
  if (strcmp(got, want) != 0) {
    printf("FAIL %s: \"%s\", expected \"%s\"\n", what, got, want);
    ++failures;
  }
}

int main(int argc, char** argv) {
  char version[16] = "none";
  char name[256];
  Version(version);
  printf("Vespin %s\n", version);
  if (argc > 1) expect_text("Version", version, argv[1]);

  EnumerateProtocols(22, name);
  expect_text("EnumerateProtocols(22)", name, "NEC");
  EnumerateProtocols(51, name);
  expect_text("EnumerateProtocols(51)", name, "");
  expect_int("ProtocolSupportLevel(\"nec1\")", ProtocolSupportLevel("nec1"), 1);
  expect_int("ProtocolSupportLevel(\"Foo\")", ProtocolSupportLevel("Foo"), 0);

  int bursts[2 * kBursts];
  int* d = bursts;
  *d++ = kLeadMark;
  *d++ = kLeadSpace;
  d = put_byte(d, kDevice);
  d = put_byte(d, ~kDevice & 0xFF);
  d = put_byte(d, kFunction);
  d = put_byte(d, ~kFunction & 0xFF);
  *d++ = kStopMark;
  *d++ = kFinalGap;

  unsigned context[2] = {0, 0};
  char protocol[256], misc[256], error[256];
  int device = -1, subDevice = -1, obc = -1, hex[4];
  Vespin(context, bursts, 38000, kBursts, 0, protocol, &device, &subDevice,
         &obc, hex, misc, error);
  printf("%s device=%d subdevice=%d obc=%d misc=\"%s\" error=\"%s\"\n",
         protocol, device, subDevice, obc, misc, error);
  expect_text("protocol", protocol, "NEC");
  expect_int("device", device, kDevice);
  expect_int("subdevice", subDevice, -1);
  expect_int("obc", obc, kFunction);
  expect_text("misc", misc, "no repeat");
  expect_text("error", error, "");

  /* The next call reports that there is nothing more. */
  device = subDevice = -1;
  Vespin(context, bursts, 38000, kBursts, 0, protocol, &device, &subDevice,
         &obc, hex, misc, error);
  expect_text("second call", protocol, "");

  printf(failures ? "FAILED\n" : "OK\n");
  return failures ? 1 : 0;
}
