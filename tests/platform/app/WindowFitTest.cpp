#include "platform/app/WindowFit.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(WindowFit, APortraitWindowShrinksToNinetyPercentOfTheUsableScreen) {
  struct Case {
    WindowSize usable, expected;
  };
  const Case cases[] = {
      {{1366, 728}, {368, 655}},    // a 1366x768 laptop less its panel: 655 = 0.9 · 728
      {{1920, 1040}, {526, 936}},   // full HD less a task bar
      {{3840, 2120}, {540, 960}},   // room to spare: never grown
      {{540, 960}, {486, 864}},     // exactly the wanted size is still too tall with a title bar
      {{500, 2000}, {450, 800}},    // a narrow screen: the width decides
      {{0, 0}, {540, 960}},         // unknown: as wanted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.usable.width << "x" << c.usable.height);
    const WindowSize got = FitWindow({540, 960}, c.usable);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    EXPECT_LE(got.height, 0.9 * c.usable.height + (c.usable.height <= 0 ? 1e9 : 0));
  }
}

}  // namespace
}  // namespace platform
