#include <any>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/AssetError.h"
#include "platform/render/Material.h"
#include "platform/render/RegisterRender.h"
#include "platform/render/VolumeProfile.h"

namespace platform {
namespace {

nlohmann::json ParseJson(const AssetFile& file) {
  try {
    return nlohmann::json::parse(file.bytes);
  } catch (const nlohmann::json::parse_error& e) {
    throw AssetError("", std::string("invalid JSON: ") + e.what());
  }
}

// Parsing is cheap and touches no scene state, so both steps run in the decode (worker) step.
template <class T>
AssetLoader JsonLoader() {
  AssetLoader loader;
  loader.extensions = {".json"};
  loader.decode = [](const AssetFile& file) -> std::any {
    return std::static_pointer_cast<Asset>(T::FromJson(ParseJson(file)));
  };
  loader.finish = [](std::any& decoded, const AssetFile&) {
    return std::any_cast<std::shared_ptr<Asset>>(decoded);
  };
  return loader;
}

}  // namespace

void RegisterRenderAssets() {
  AssetDatabase::RegisterType<Material>(JsonLoader<Material>());
  AssetDatabase::RegisterType<VolumeProfile>(JsonLoader<VolumeProfile>());
}

}  // namespace platform
