/*
 * Forwards each operation as a named hook call on one page object; the strings must match the
 * page's function names, since a missing function is skipped silently.
 */
#include "HyperCasual/CpiTest/Web/Scripts/BrowserAnalyticsWrapper.h"

#include "platform/page/PageHooks.h"

namespace Morup::HyperCasual {

void BrowserAnalyticsWrapper::OnLevelStart() { platform::page::CallHook(PageObject, "levelStart"); }
void BrowserAnalyticsWrapper::OnLevelEnd() { platform::page::CallHook(PageObject, "levelEnd"); }
void BrowserAnalyticsWrapper::OnLevelLoop() { platform::page::CallHook(PageObject, "levelLoop"); }
void BrowserAnalyticsWrapper::OnUpdateEngagament() { platform::page::CallHook(PageObject, "engagement"); }

}  // namespace Morup::HyperCasual
