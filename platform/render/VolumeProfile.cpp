/*
 * Reads a profile from JSON and gives profiles deep copies. FromJson adds an effect for each key
 * it knows and has it filled in place; an unknown key or a wrong type throws, so no half-read
 * profile is returned.
 */
#include "platform/render/VolumeProfile.h"

#include <nlohmann/json.hpp>

#include "platform/assets/AssetError.h"

namespace platform {
namespace {

using Pointer = nlohmann::json::json_pointer;

[[noreturn]] void Fail(const Pointer& at, std::string reason) {
  throw AssetError(at.to_string(), std::move(reason));
}

void ReadColorAdjustments(const nlohmann::json& j, const Pointer& at, ColorAdjustments& out) {
  if (!j.is_object()) {
    Fail(at, "expected an object");
  }
  out.saturation.overrideState = true;  // listing a value in the file means setting it
  // An explicit "overrideState" replaces the default set above, whatever the order of the keys.
  for (const auto& [key, value] : j.items()) {
    if (key == "saturation") {
      if (!value.is_number()) {
        Fail(at / key, "expected a number");
      }
      // SetValue clamps, so 250 in the file is stored as 100 and not reported as an error.
      out.saturation.SetValue(value.get<float>());
    } else if (key == "overrideState" || key == "active") {
      if (!value.is_boolean()) {
        Fail(at / key, "expected true or false");
      }
      (key == "active" ? out.active : out.saturation.overrideState) = value.get<bool>();
    } else {
      Fail(at / key, "unknown field (expected saturation, overrideState or active)");
    }
  }
}

}  // namespace

// The unique_ptr elements cannot be copied; Clone duplicates each effect with its concrete type,
// so the two profiles share none.
VolumeProfile::VolumeProfile(const VolumeProfile& other) : Asset(other) {
  for (const auto& c : other.components_) components_.push_back(c->Clone());
}

VolumeProfile& VolumeProfile::operator=(const VolumeProfile& other) {
  if (this != &other) {
    // The clones are made before anything is replaced, so if one throws, this profile keeps its
    // effects.
    VolumeProfile copy(other);
    components_ = std::move(copy.components_);
  }
  return *this;
}

std::shared_ptr<VolumeProfile> VolumeProfile::FromJson(const nlohmann::json& j) {
  const Pointer root;
  if (!j.is_object()) {
    Fail(root, "expected an object");
  }
  auto profile = std::make_shared<VolumeProfile>();
  for (const auto& [key, value] : j.items()) {
    if (key == "colorAdjustments") {
      ReadColorAdjustments(value, root / key, profile->Add<ColorAdjustments>());
    } else {
      Fail(root / key, "unknown effect (expected colorAdjustments)");
    }
  }
  return profile;
}

}  // namespace platform
