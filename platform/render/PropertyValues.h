#pragma once
#include <utility>
#include <vector>

#include "platform/core/Color.h"

namespace platform {

// Colour and float values by property id (Shader::PropertyToID), in order of first set: the store
// a Material and a MaterialPropertyBlock share.
class PropertyValues {
 public:
  void SetColor(int id, const Color& value);
  void SetFloat(int id, float value);
  // The stored value, or `fallback` when there is none for the id.
  Color GetColor(int id, const Color& fallback = Color::White()) const;
  float GetFloat(int id, float fallback = 0.0f) const;
  bool HasColor(int id) const;
  bool HasFloat(int id) const;
  bool IsEmpty() const { return colors_.empty() && floats_.empty(); }
  void Clear();

  // In order of first set, for backends.
  const std::vector<std::pair<int, Color>>& Colors() const { return colors_; }
  const std::vector<std::pair<int, float>>& Floats() const { return floats_; }

  bool operator==(const PropertyValues&) const = default;

 private:
  // A handful of entries at most: a flat vector beats a map here.
  std::vector<std::pair<int, Color>> colors_;
  std::vector<std::pair<int, float>> floats_;
};

}  // namespace platform
