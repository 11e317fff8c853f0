/*
 * Builds a material from parsed JSON in one pass over the top-level keys. Each step down extends a
 * JSON pointer, so a failure deep inside a colour array is reported at its exact place. Property
 * names become ids as they are read, and the values go into the inherited PropertyValues store.
 * The first bad value throws, so the caller gets a complete material or none.
 */
#include "platform/render/Material.h"

#include <cfloat>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetError.h"

#include "platform/render/PropertyId.h"

namespace platform {
namespace {

using Pointer = nlohmann::json::json_pointer;

[[noreturn]] void Fail(const Pointer& at, std::string reason) {
  throw AssetError(at.to_string(), std::move(reason));
}

// A JSON number a float can hold: beyond it the value would turn into infinity in the shader.
float ReadFloat(const nlohmann::json& n, const Pointer& at) {
  // Read as a double first, so that 1e39 can be compared with FLT_MAX before it is narrowed.
  const double d = n.get<double>();
  // The negated <= also rejects NaN, for which a plain > test would be false.
  if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) Fail(at, "number out of range");
  return static_cast<float>(d);
}

}  // namespace

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j) {
  const Pointer root;
  if (!j.is_object()) {
    Fail(root, "expected an object");
  }
  // An empty object is valid: the shader stays "Lit" and no values are set.
  auto material = std::make_shared<Material>();
  for (const auto& [key, value] : j.items()) {
    const Pointer at = root / key;
    if (key == "shader") {
      if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        Fail(at, "expected a shader name");
      }
      material->shader_ = value.get<std::string>();
    } else if (key == "colors") {
      if (!value.is_object()) {
        Fail(at, "expected an object of colours");
      }
      for (const auto& [name, c] : value.items()) {
        // Settles length and element types together, so the indexed reads below cannot run past
        // the array or meet a non-number.
        const bool numbers = c.is_array() && (c.size() == 3 || c.size() == 4) &&
                             std::all_of(c.begin(), c.end(), [](const nlohmann::json& n) { return n.is_number(); });
        if (!numbers) {
          Fail(at / name, "expected 3 or 4 numbers");
        }
        const Pointer colour = at / name;
        // The index becomes the last pointer token: a green out of range in "_BaseColor" is
        // reported at /colors/_BaseColor/1.
        const float r = ReadFloat(c[0], colour / std::size_t{0});
        const float g = ReadFloat(c[1], colour / std::size_t{1});
        const float b = ReadFloat(c[2], colour / std::size_t{2});
        const float a = c.size() == 4 ? ReadFloat(c[3], colour / std::size_t{3}) : 1.0f;
        material->SetColor(Shader::PropertyToID(name), Color(r, g, b, a));
      }
    } else if (key == "floats") {
      if (!value.is_object()) {
        Fail(at, "expected an object of numbers");
      }
      for (const auto& [name, f] : value.items()) {
        if (!f.is_number()) {
          Fail(at / name, "expected a number");
        }
        material->SetFloat(Shader::PropertyToID(name), ReadFloat(f, at / name));
      }
    } else {
      // A misspelt key would otherwise be dropped without a word.
      Fail(at, "unknown field (expected shader, colors or floats)");
    }
  }
  return material;
}

}  // namespace platform
