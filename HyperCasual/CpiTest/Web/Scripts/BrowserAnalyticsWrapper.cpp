#include "HyperCasual/CpiTest/Web/Scripts/BrowserAnalyticsWrapper.h"

#include "platform/page/PageHooks.h"

namespace Morup::HyperCasual {

void BrowserAnalyticsWrapper::OnLevelStart() { platform::page::CallHook(kPageObject, "levelStart"); }
void BrowserAnalyticsWrapper::OnLevelEnd() { platform::page::CallHook(kPageObject, "levelEnd"); }
void BrowserAnalyticsWrapper::OnLevelLoop() { platform::page::CallHook(kPageObject, "levelLoop"); }
void BrowserAnalyticsWrapper::OnUpdateEngagament() { platform::page::CallHook(kPageObject, "engagement"); }

}  // namespace Morup::HyperCasual
