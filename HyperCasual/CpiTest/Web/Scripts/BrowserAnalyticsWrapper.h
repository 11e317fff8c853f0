#pragma once

namespace Morup::HyperCasual {

// The bridge to the analytics of the page hosting a browser build. This build runs no page, so
// every operation returns at once; a browser port overrides them.
class BrowserAnalyticsWrapper {
 public:
  virtual ~BrowserAnalyticsWrapper() = default;
  virtual void OnLevelStart() {}
  virtual void OnLevelEnd() {}
  virtual void OnLevelLoop() {}
  virtual void OnUpdateEngagament() {}
};

}  // namespace Morup::HyperCasual
