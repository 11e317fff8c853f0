#include "HyperCasual/CpiTest/Scripts/AdKeys.h"

#include "HyperCasual/CpiTest/Scripts/AdKeysCpiTest.h"
#include "platform/core/Log.h"

namespace Morup {

// Every provider class of the program, first one wins. Add a build's own provider above
// AdKeysCpiTest to make that build a non-test one.
const std::vector<AdKeys::Provider>& AdKeys::Providers() {
  static const std::vector<Provider> providers = {
      {"AdKeysCpiTest", [] { return std::make_unique<AdKeysCpiTest>(); }},
  };
  return providers;
}

namespace {
const std::vector<AdKeys::Provider>* g_scoped = nullptr;
}  // namespace

AdKeys::ScopedProviders::ScopedProviders(std::vector<Provider> providers) : _providers(std::move(providers)) {
  g_scoped = &_providers;
}

AdKeys::ScopedProviders::~ScopedProviders() { g_scoped = nullptr; }

std::unique_ptr<AdKeys> AdKeys::Instantiate() { return Instantiate(g_scoped ? *g_scoped : Providers()); }

std::unique_ptr<AdKeys> AdKeys::Instantiate(const std::vector<Provider>& providers) {
  for (const Provider& p : providers)
    if (p.make) return p.make();
  platform::Log::Error("AdKeys の派生クラスが見当たりません。");
  return std::make_unique<AdKeys>();
}

}  // namespace Morup
