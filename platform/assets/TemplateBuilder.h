#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/FieldReader.h"
#include "platform/assets/Instantiate.h"

namespace platform::detail {

// How deep children may nest below a template's root (a fighter is about a dozen levels): the
// builder and the scene walk trees recursively, so a deeper file is refused rather than left to
// overflow the stack.
inline constexpr int kMaxTemplateDepth = 128;

// Builds a template's tree under an inactive root and resolves its references. On failure throws
// AssetError (pointer, reason) and leaves nothing in the scene. With AssetMode::Check assets are
// only checked for existence, so the result is fit for validation only.
SceneObject& BuildTemplate(const nlohmann::ordered_json& json, std::string_view defaultName, const Placement& at,
                           FieldReader::AssetMode assets, const RootRequirement* need);

// Checks a whole template (a dry build in a scratch scene, nothing loaded); throws AssetError.
void ValidateTemplate(const nlohmann::ordered_json& json, std::string_view defaultName);

}  // namespace platform::detail
