/*
 * Sets each active level in turn and checks that the level query agrees with what a capture
 * actually counts.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"

using platform::Log;
using platform::LogCapture;
using platform::LogLevel;

// Enabled answers exactly whether a line at that level is logged, for every active level.
TEST(Log, EnabledMatchesWhatIsLogged) {
  struct Case {
    const char* active;
    bool info, warning, error;
  } cases[] = {{"info", true, true, true},
               {"warning", false, true, true},
               {"error", false, false, true},
               {"off", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    ASSERT_TRUE(Log::SetLevel(c.active));
    EXPECT_EQ(Log::Enabled(LogLevel::Info), c.info);
    EXPECT_EQ(Log::Enabled(LogLevel::Warning), c.warning);
    EXPECT_EQ(Log::Enabled(LogLevel::Error), c.error);
    // Exception is expected to share Error's threshold, so both are off only when the active level
    // is "off".
    EXPECT_EQ(Log::Enabled(LogLevel::Exception), c.error);
    LogCapture capture;
    Log::Info("i");
    Log::Warning("w");
    Log::Error("e");
    EXPECT_EQ(capture.Count(LogLevel::Info, "i"), c.info ? 1 : 0);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "w"), c.warning ? 1 : 0);
    EXPECT_EQ(capture.Count(LogLevel::Error, "e"), c.error ? 1 : 0);
  }
  // The level is set through a static call and outlives this test, so it is put back to info for
  // whatever runs next in the process.
  Log::SetLevel("info");
}
