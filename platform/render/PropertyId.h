#pragma once
#include <string>
#include <string_view>

namespace platform {

// Shader property names ("_BaseColor", "_Alpha") interned as small integer ids, so per-frame code
// addresses properties without string compares. The same name always gives the same id within a
// run; ids are dense (0, 1, 2, ...) in order of first use, and never collide.
class Shader {
 public:
  static int PropertyToID(std::string_view name);
  // The name an id was made from; empty for an id never handed out.
  static std::string PropertyName(int id);
};

}  // namespace platform
