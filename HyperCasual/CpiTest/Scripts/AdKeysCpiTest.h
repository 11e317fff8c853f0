#pragma once
#include "HyperCasual/CpiTest/Scripts/AdKeys.h"

namespace Morup {

// The provider of test builds: every ad unit id is "", so events are sent.
class AdKeysCpiTest : public AdKeys {
 public:
  std::optional<std::string> MaxInterstitialAdUnitId() const override { return std::string(); }
  std::optional<std::string> MaxRewardedAdUnitId() const override { return std::string(); }
  std::optional<std::string> MaxBannerAdUnitId() const override { return std::string(); }
};

}  // namespace Morup
