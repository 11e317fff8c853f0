#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/assets/Asset.h"
#include "platform/render/ColorAdjustments.h"

namespace platform {

// The set of post-processing effects (overrides) a volume applies, each optional. An asset,
// loaded from JSON:
//
//   {"colorAdjustments": {"saturation": 0, "overrideState": true}}
//
// An effect left out of the file is absent from the profile. Copying copies every effect.
class VolumeProfile : public Asset {
 public:
  static constexpr const char* kTypeName = "VolumeProfile";

  VolumeProfile() = default;
  VolumeProfile(const VolumeProfile& other);
  VolumeProfile& operator=(const VolumeProfile& other);

  // Adds an effect of kind T (or returns the one already there).
  template <class T>
  T& Add() {
    if (T* t = TryGet<T>()) return *t;
    components_.push_back(std::make_unique<T>());
    return static_cast<T&>(*components_.back());
  }
  // The effect of kind T, or nullptr when the profile has none.
  template <class T>
  T* TryGet() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  bool Has() const {
    return TryGet<T>() != nullptr;
  }
  template <class T>
  void Remove() {
    std::erase_if(components_, [](const auto& c) { return dynamic_cast<T*>(c.get()) != nullptr; });
  }

  // Reads the JSON form above; bad data throws AssetError naming the JSON pointer and the reason
  // ("/colors/_BaseColor", "expected 3 or 4 numbers"); the database adds the file name.
  static std::shared_ptr<VolumeProfile> FromJson(const nlohmann::json& j);

 private:
  std::vector<std::unique_ptr<VolumeComponent>> components_;
};

}  // namespace platform
