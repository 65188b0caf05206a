// SHA-256 (FIPS 180-4), and the base64 text of a digest as a
// Content-Security-Policy source expression names an inline script or style.
#ifndef TAVREL_TOOLS_WRITERS_SHA256_H
#define TAVREL_TOOLS_WRITERS_SHA256_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrel {

using Sha256Digest = std::array<uint8_t, 32>;

// The digest of the bytes of data.
Sha256Digest sha256(std::string_view data);

// "'sha256-<base64 of the digest>'": the policy source that allows exactly
// the inline element whose text is data.
std::string csp_hash_source(std::string_view data);

}  // namespace tavrel

#endif  // TAVREL_TOOLS_WRITERS_SHA256_H
