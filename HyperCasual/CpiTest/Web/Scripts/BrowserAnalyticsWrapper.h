#pragma once

namespace Morup::HyperCasual {

// The bridge to the analytics of the page hosting a browser build. Each operation calls the
// matching function of `window.bambooDuelAnalytics` (levelStart, levelEnd, levelLoop,
// engagement; no arguments) when the page defines it; with no page (a native build) or no such
// function it returns at once. Virtual so that a test can record the calls.
class BrowserAnalyticsWrapper {
 public:
  static constexpr const char* PageObject = "bambooDuelAnalytics";

  virtual ~BrowserAnalyticsWrapper() = default;
  virtual void OnLevelStart();
  virtual void OnLevelEnd();
  virtual void OnLevelLoop();
  virtual void OnUpdateEngagament();
};

}  // namespace Morup::HyperCasual
