/*
 * Registers JSON loaders for the two render asset types from one template. The decode step checks
 * and parses the bytes and calls the type's FromJson; the finish step only unwraps the result.
 */
#include <any>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/AssetError.h"
#include "platform/core/JsonNesting.h"
#include "platform/render/Material.h"
#include "platform/render/RegisterRender.h"
#include "platform/render/VolumeProfile.h"

namespace platform {
namespace {

nlohmann::json ParseJson(const AssetFile& file) {
  std::string pointer, reason;
  // Runs before the parser, so a file that fails the nesting check is never parsed.
  if (!CheckJsonNesting(file.bytes, pointer, reason)) throw AssetError(pointer, reason);
  try {
    return nlohmann::json::parse(file.bytes);
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();  // drop the "[json.exception.parse_error.101] " tag
    // The rfind at position 0 tests for the prefix only; the 2 skips the "] " itself.
    if (auto tag = what.find("] "); what.rfind("[json.exception.", 0) == 0 && tag != std::string::npos)
      what.erase(0, tag + 2);
    throw AssetError("", "invalid JSON: " + what);
  }
}

// Parsing is cheap and touches no scene state, so both steps run in the decode (worker) step.
template <class T>
AssetLoader JsonLoader() {
  AssetLoader loader;
  loader.extensions = {".json"};
  loader.decode = [](const AssetFile& file) -> std::any {
    // Converted to the base pointer because any_cast needs the exact stored type: a
    // shared_ptr<Material> here would make finish throw.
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
