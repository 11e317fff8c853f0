#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// 64-bit FNV-1a: a cheap, stable hash of bytes for fingerprints (recorded runs, data versions,
// state checks), never for security. Numbers are hashed as their in-memory bytes (this machine's
// byte order).
class Fnv1a {
 public:
  void Add(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * kPrime;
  }
  void Add(std::string_view text) { Add(text.data(), text.size()); }
  // The raw bytes of a float (so -0 and 0, or two NaNs, differ as their bits do).
  void Add(float value) { Add(&value, sizeof value); }
  void Add(uint64_t value) { Add(&value, sizeof value); }

  uint64_t Value() const { return hash_; }
  // 16 lower-case hex digits.
  std::string Hex() const { return ToHex(hash_); }
  static std::string ToHex(uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) s[static_cast<size_t>(i)] = kDigits[value & 15];
    return s;
  }

 private:
  static constexpr uint64_t kOffset = 14695981039346656037ull;
  static constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t hash_ = kOffset;
};

}  // namespace platform
