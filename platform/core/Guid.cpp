/*
 * Fills 16 bytes from four 32-bit random draws, stamps the version and variant bits, and prints
 * them as hex.
 */
#include "platform/core/Guid.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace platform {

std::string NewGuid() {
  static thread_local std::random_device device;
  uint8_t b[16];
  for (int i = 0; i < 16; i += 4) {
    uint32_t r = device();
    for (int k = 0; k < 4; ++k) b[i + k] = static_cast<uint8_t>(r >> (8 * k));
  }
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  // Keeps the low six bits: 0xFF becomes 0xBF, so this group starts with 8, 9, a or b.
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  char s[37];
  std::snprintf(s, sizeof s, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return s;
}

}  // namespace platform
