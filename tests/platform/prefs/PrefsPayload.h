#pragma once
#include <string>

namespace prefs_test {

// A few kilobytes that depend on the value, so a torn or mixed file cannot pass for a good one.
inline std::string Payload(int value) {
  std::string s = "値" + std::to_string(value) + ":";
  while (s.size() < 3000) s += std::to_string(value * 31 + static_cast<int>(s.size()) % 97);
  return s;
}

}  // namespace prefs_test
