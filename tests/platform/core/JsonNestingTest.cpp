/*
 * Runs CheckJsonNesting over texts at, just past and far past the depth limit. A refused text must
 * yield a JSON pointer to the first bracket that goes too deep; only depth is judged, so malformed
 * but shallow text passes.
 */
#include "platform/core/JsonNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(JsonNesting, TheLimitIsExactAndTheFaultIsNamedByItsPointer) {
  constexpr int limit = kMaxJsonDepth;
  struct Case {
    const char* what;
    std::string text;
    std::string pointer;  // empty: accepted
  };
  // Objects count as levels too. In the hostile file the outer object is level 1, so the 512th
  // array is the first at level 513; the first array is /deep, and reaching the 512th takes 511
  // more steps of /0.
  const Case cases[] = {
      {"arrays at the limit", Repeat("[", limit) + Repeat("]", limit), ""},
      {"arrays one beyond", Repeat("[", limit + 1) + Repeat("]", limit + 1), Repeat("/0", limit)},
      // What crashed the parser: 87,000 levels, the whole file never closed.
      {"a hostile file", "{\"deep\": " + Repeat("[", 87000), "/deep" + Repeat("/0", limit - 1)},
      {"the index and key in force", "{\"a\": 1, \"b\": [0, \"x\", " + Repeat("[", limit) + "]}",
       "/b/2" + Repeat("/0", limit - 2)},
      {"brackets and quotes inside strings do not count",
       "[\"[[[[\\\"[[[\", {\"k\\\"[\": " + Repeat("[", limit - 2) + Repeat("]", limit - 2) + "}]", ""},
      {"a key needing escapes", "{\"a/b~c\\n\": " + Repeat("[", limit) + "}",
       "/a~1b~0c\n" + Repeat("/0", limit - 1)},
      {"values after a closed deep branch restart the count",
       Repeat("[", limit) + Repeat("]", limit - 1) + ", " + Repeat("[", limit - 1) + "]", ""},
      {"malformed but shallow", "{\"a\": ]]]] [", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The starting text shows whether an accepted input leaves the caller's pointer untouched.
    std::string pointer = "unchanged", reason;
    EXPECT_EQ(CheckJsonNesting(c.text, pointer, reason), c.pointer.empty());
    if (c.pointer.empty()) {
      EXPECT_EQ(pointer, "unchanged");
    } else {
      EXPECT_EQ(pointer, c.pointer);
      EXPECT_EQ(reason, "nested deeper than 512 levels");
    }
  }
}

}  // namespace
}  // namespace platform
