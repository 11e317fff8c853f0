/*
 * Passes level events straight to the analytics wrapper and sends an engagement notification at a
 * set interval. OnCreate ties four debug buttons to the same wrapper operations, while FrameTick
 * accumulates capped frame time in _time and notifies when the interval is reached.
 */
#include "HyperCasual/CpiTest/Web/Scripts/WebglCpiTestKit.h"

#include <algorithm>

#include "platform/assets/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Morup::HyperCasual {

void WebglCpiTestKit::VisitFields(platform::FieldVisitor& v) {
  v("_engagementEventInterval", _engagementEventInterval);
  v("_debugLevelStartButton", _debugLevelStartButton);
  v("_debugLevelEndButton", _debugLevelEndButton);
  v("_debugLevelLoopButton", _debugLevelLoopButton);
  v("_debugEngagementButton", _debugEngagementButton);
}

void WebglCpiTestKit::OnCreate() {
  struct Wiring {
    const char* field;
    platform::Ref<platform::ui::Button>& button;
    void (BrowserAnalyticsWrapper::*operation)();
  };
  const Wiring wiring[] = {
      {"_debugLevelStartButton", _debugLevelStartButton, &BrowserAnalyticsWrapper::OnLevelStart},
      {"_debugLevelEndButton", _debugLevelEndButton, &BrowserAnalyticsWrapper::OnLevelEnd},
      {"_debugLevelLoopButton", _debugLevelLoopButton, &BrowserAnalyticsWrapper::OnLevelLoop},
      {"_debugEngagementButton", _debugEngagementButton, &BrowserAnalyticsWrapper::OnUpdateEngagament},
  };
  for (const Wiring& w : wiring) {
    // Required by the scene; a missing one is a configuration fault, reported rather than crashed on.
    if (!w.button) {
      platform::Log::Error(std::string("WebglCpiTestKit: ") + w.field + " is not set");
      continue;
    }
    // A click after the component is destroyed does nothing rather than reach a freed wrapper.
    std::weak_ptr<BrowserAnalyticsWrapper> wrapper = _browserAnalyticsWrapper;
    // Copied out of the entry, because the wiring array no longer exists when a click arrives.
    auto operation = w.operation;
    w.button->AddListener([wrapper, operation] {
      if (auto live = wrapper.lock()) ((*live).*operation)();
    });
  }
}

void WebglCpiTestKit::OnLevelStart() { _browserAnalyticsWrapper->OnLevelStart(); }

void WebglCpiTestKit::OnLevelEnd(bool justLooped) {
  // The end goes out before the loop, so the page sees the level closed first.
  _browserAnalyticsWrapper->OnLevelEnd();
  if (justLooped) _browserAnalyticsWrapper->OnLevelLoop();
}

void WebglCpiTestKit::FrameTick() {
  const int32_t frame = platform::Time::frameCount();
  // The initial value is the smallest int32_t, so the first real frame is not mistaken for a
  // repeat.
  if (frame == _lastUpdateFrame) return;
  _lastUpdateFrame = frame;
  // A stall counts for little: a 10 s frame adds only 0.05 s of engagement.
  _time += std::min(platform::Time::unscaledDeltaTime(), 0.05f);
  if (_time >= _engagementEventInterval) {
    _browserAnalyticsWrapper->OnUpdateEngagament();
    // Subtracting keeps the excess: 30.02 at an interval of 30 leaves 0.02 towards the next
    // notification.
    _time -= _engagementEventInterval;
  }
}

}  // namespace Morup::HyperCasual
