#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Morup {

// The ad-key provider: the ad unit ids of this build. A build whose interstitial id is none or
// empty is a test build (and sends analytics events).
class AdKeys {
 public:
  virtual ~AdKeys() = default;
  virtual std::optional<std::string> MaxInterstitialAdUnitId() const { return std::nullopt; }
  virtual std::optional<std::string> MaxRewardedAdUnitId() const { return std::nullopt; }
  virtual std::optional<std::string> MaxBannerAdUnitId() const { return std::nullopt; }

  // One provider class derived from AdKeys: its name and parameterless constructor.
  struct Provider {
    std::string name;
    std::function<std::unique_ptr<AdKeys>()> make;
  };
  // The program's provider classes, in their fixed registration order (AdKeys.cpp).
  static const std::vector<Provider>& Providers();

  // A new instance of the first registered provider. With none registered, logs
  // "AdKeys の派生クラスが見当たりません。" and returns a plain AdKeys.
  static std::unique_ptr<AdKeys> Instantiate();
  static std::unique_ptr<AdKeys> Instantiate(const std::vector<Provider>& providers);

  // While alive, Instantiate() uses `providers` instead of the program's list: a test can play a
  // build whose first provider is not the test one. Not nested.
  class ScopedProviders {
   public:
    explicit ScopedProviders(std::vector<Provider> providers);
    ~ScopedProviders();
    ScopedProviders(const ScopedProviders&) = delete;
    ScopedProviders& operator=(const ScopedProviders&) = delete;

   private:
    std::vector<Provider> _providers;
  };
};

}  // namespace Morup
