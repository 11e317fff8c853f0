#include "platform/input/KeyEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// The two ways a driver tells the game of a key: a listener that throws is logged, the report
// returns to the driver's loop (or the page's script), and the next report still arrives.
TEST(KeyEvents, AListenerThatThrowsIsLoggedAndTheNextReportStillArrives) {
  struct Case {
    const char* what;
    std::function<void()> fail;  // throws
    LogLevel level;
    const char* logged;
  };
  const Case cases[] = {
      {"a std::exception", [] { throw std::runtime_error("the listener broke"); }, LogLevel::Exception,
       "the listener broke"},
      {"anything else", [] { throw 7; }, LogLevel::Error, " listener threw an unknown exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int keys = 0, focus = 0;
    bool fail = true;
    KeyEvents::SetListener([&](std::string_view) {
      ++keys;
      if (fail) c.fail();
    });
    Application::SetFocusListener([&](bool) {
      ++focus;
      if (fail) c.fail();
    });
    LogCapture log;
    EXPECT_NO_THROW(KeyEvents::Report("Escape"));
    EXPECT_NO_THROW(Application::ReportFocus(false));
    EXPECT_EQ(log.CountContaining(c.level, c.logged), 2);
    fail = false;
    KeyEvents::Report("P");
    Application::ReportFocus(true);
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(focus, 2);
  }
  KeyEvents::SetListener({});
  Application::SetFocusListener({});
}

}  // namespace
}  // namespace platform
