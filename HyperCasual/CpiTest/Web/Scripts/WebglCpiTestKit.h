#pragma once
#include <cstdint>
#include <limits>
#include <memory>

#include "HyperCasual/CpiTest/Web/Scripts/BrowserAnalyticsWrapper.h"
#include "platform/render/ui/Button.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Morup::HyperCasual {

// The browser-build counterpart of the event reporter: hands level start, end, loop and
// engagement to the page's analytics through BrowserAnalyticsWrapper. Keeps its own engagement
// timer and wires four debug buttons; no saved record, no network.
class WebglCpiTestKit : public platform::Component {
 public:
  static constexpr const char* kTypeName = "WebglCpiTestKit";

  WebglCpiTestKit() : WebglCpiTestKit(std::make_unique<BrowserAnalyticsWrapper>()) {}
  // A port (or a test) may hand its own wrapper.
  explicit WebglCpiTestKit(std::unique_ptr<BrowserAnalyticsWrapper> wrapper)
      : _browserAnalyticsWrapper(std::move(wrapper)) {}

  // Editor-set
  float _engagementEventInterval = 30;  // seconds between two engagement notifications
  // for debug
  platform::Ref<platform::ui::Button> _debugLevelStartButton;
  platform::Ref<platform::ui::Button> _debugLevelEndButton;
  platform::Ref<platform::ui::Button> _debugLevelLoopButton;
  platform::Ref<platform::ui::Button> _debugEngagementButton;

  void OnLevelStart();
  // Hands the level end, and the loop too when justLooped.
  void OnLevelEnd(bool justLooped);
  // Engagement timer; the engine calls it once per frame. A second call in a frame adds nothing.
  void FrameTick();

  float Time() const { return _time; }
  BrowserAnalyticsWrapper& Wrapper() const { return *_browserAnalyticsWrapper; }

  void VisitFields(platform::FieldVisitor& v) override;

 protected:
  // Wires the buttons.
  void OnCreate() override;
  void OnFrame() override { FrameTick(); }

 private:
  // Shared only so the buttons' click handlers can tell when the component (and so the wrapper)
  // is gone: a button may outlive it.
  std::shared_ptr<BrowserAnalyticsWrapper> _browserAnalyticsWrapper;
  float _time = 0;
  int32_t _lastUpdateFrame = std::numeric_limits<int32_t>::min();
};

}  // namespace Morup::HyperCasual
