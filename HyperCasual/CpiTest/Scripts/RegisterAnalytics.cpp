/*
 * Enters two analytics components into the component registry, each under the kTypeName of its own
 * class so that key and type stay paired.
 */
#include "HyperCasual/CpiTest/Scripts/RegisterAnalytics.h"

#include "HyperCasual/CpiTest/Scripts/CpiTestKit.h"
#include "HyperCasual/CpiTest/Web/Scripts/WebglCpiTestKit.h"
#include "platform/assets/ComponentRegistry.h"

void RegisterAnalyticsComponents() {
  using namespace Morup::HyperCasual;
  platform::ComponentRegistry::Register<CpiTestKit>(CpiTestKit::kTypeName);
  platform::ComponentRegistry::Register<WebglCpiTestKit>(WebglCpiTestKit::kTypeName);
}
