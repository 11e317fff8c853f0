#include "platform/core/JsonNesting.h"

#include <cstddef>
#include <vector>

namespace platform {
namespace {

struct Level {
  bool object = false;
  size_t index = 0;           // arrays: the element being read
  std::string_view key;       // objects: the last key, as written (escapes not yet undone)
};

// A key as a JSON pointer token: the common escapes undone, '~' and '/' escaped.
std::string Token(std::string_view raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\\' && i + 1 < raw.size()) {
      const char e = raw[++i];
      switch (e) {
        case 'n': c = '\n'; break;
        case 't': c = '\t'; break;
        case 'r': c = '\r'; break;
        case 'b': c = '\b'; break;
        case 'f': c = '\f'; break;
        case 'u': out += "\\u"; continue;  // kept as written: only a name in a message
        default: c = e; break;             // '"', '\\', '/'
      }
    }
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

}  // namespace

bool CheckJsonNesting(std::string_view text, std::string& pointer, std::string& reason) {
  std::vector<Level> stack;
  bool expectKey = false;  // the next string in an object is a key
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '"': {
        const size_t start = i + 1;
        for (++i; i < text.size() && text[i] != '"'; ++i)
          if (text[i] == '\\') ++i;
        if (expectKey && !stack.empty() && stack.back().object) {
          stack.back().key = text.substr(start, (i < text.size() ? i : text.size()) - start);
          expectKey = false;
        }
        break;
      }
      case '[':
      case '{':
        if (stack.size() == static_cast<size_t>(kMaxJsonDepth)) {
          pointer.clear();
          for (const Level& l : stack) {
            pointer += '/';
            pointer += l.object ? Token(l.key) : std::to_string(l.index);
          }
          reason = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
          return false;
        }
        stack.push_back({c == '{', 0, {}});
        expectKey = c == '{';
        break;
      case ']':
      case '}':
        if (!stack.empty()) stack.pop_back();
        expectKey = false;
        break;
      case ',':
        if (!stack.empty()) {
          if (stack.back().object)
            expectKey = true;
          else
            ++stack.back().index;
        }
        break;
      default: break;
    }
  }
  return true;
}

}  // namespace platform
