#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/assets/Asset.h"
#include "platform/render/PropertyValues.h"

namespace platform {

// A shader name plus its colour and float values by property id. Loaded from
// "Materials/<Name>.json":
//
//   {"shader": "Lit", "colors": {"_BaseColor": [0.9, 0.8, 0.7, 1]}, "floats": {"_Alpha": 1}}
//
// Colours are [r, g, b] or [r, g, b, a] (alpha 1 when left out). Copyable: code that needs its own
// variant copies the shared one (std::make_shared<Material>(*shared)) and edits the copy. The
// values are a PropertyValues store (SetColor, GetFloat, Colors, ...).
class Material : public Asset, public PropertyValues {
 public:
  static constexpr const char* kTypeName = "Material";

  Material() = default;
  explicit Material(std::string shader) : shader_(std::move(shader)) {}
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  const std::string& ShaderName() const { return shader_; }
  void SetShaderName(std::string shader) { shader_ = std::move(shader); }

  // Reads the JSON form above; bad data throws AssetError naming the JSON pointer and the reason
  // ("/colors/_BaseColor", "expected 3 or 4 numbers"); the database adds the file name.
  static std::shared_ptr<Material> FromJson(const nlohmann::json& j);

 private:
  std::string shader_ = "Lit";
};

}  // namespace platform
