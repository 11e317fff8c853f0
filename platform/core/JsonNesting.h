#pragma once
#include <string>
#include <string_view>

namespace platform {

// How deep a JSON text the game reads may nest. The JSON library builds, copies and frees a parsed
// document by recursion, one call per level, and so does every walk over it; a file of a few
// hundred kilobytes of brackets would overflow the stack. Our deepest real data is a template of
// 128 levels of children, about 260 levels of JSON, so the limit leaves room for that.
inline constexpr int kMaxJsonDepth = 512;

// Checks `text` before it is parsed, in one pass that builds nothing. True when no array or
// object in it lies deeper than kMaxJsonDepth levels (malformed text passes: the parser reports
// that). False with `pointer` the JSON pointer of the first value that opens level
// kMaxJsonDepth + 1 and `reason` "nested deeper than 512 levels".
bool CheckJsonNesting(std::string_view text, std::string& pointer, std::string& reason);

}  // namespace platform
