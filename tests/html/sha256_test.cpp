/*
 * Checks SHA-256 digests and the quoted CSP hash source against fixed expected text. The digest
 * tests feed tables of inputs through one hex helper, so a mismatch shows readable text and the
 * input's size.
 */
#include "sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(const tavrel::Sha256Digest& digest) {
  std::string text;
  char byte[3];
  for (uint8_t b : digest) {
    // Two digits with a leading zero keep byte 0x01 as "01"; a plain %x would shorten the text and
    // shift what follows.
    std::snprintf(byte, sizeof byte, "%02x", b);
    text += byte;
  }
  return text;
}

TEST(Sha256, KnownVectors) {
  struct {
    std::string in;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hex(tavrel::sha256(c.in)), c.digest) << c.in.size() << " bytes";
}

// 55 bytes leave room for the padding in the last block, 56 do not; 64
// fill a block exactly.
TEST(Sha256, PaddingBoundaries) {
  // Padding adds a marker byte and an 8-byte length: 55 + 1 + 8 = 64 fits one block, while 56
  // needs a second.
  struct {
    size_t size;
    const char* digest;
  } cases[] = {
      {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hex(tavrel::sha256(std::string(c.size, 'a'))), c.digest)
        << c.size << " bytes";
}

// The single quotes belong to the expected value; 32 digest bytes give 44 base64 characters, the
// last one "=".
TEST(CspHashSource, QuotedSourceOfTheDigest) {
  // The digest of "abc" in base64.
  EXPECT_EQ(tavrel::csp_hash_source("abc"),
            "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
}

}  // namespace
