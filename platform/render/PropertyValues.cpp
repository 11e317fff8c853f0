/*
 * Stores values as id and value pairs found by linear scan. Colours and floats have separate
 * vectors, so one id can hold both. Setting a known id overwrites it in place, which keeps ids
 * unique within each vector.
 */
#include "platform/render/PropertyValues.h"

#include <algorithm>

namespace platform {
namespace {

// V deduces to a const vector in the getters, so one template serves both read and write access.
template <class V>
auto Find(V& entries, int id) {
  return std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e.first == id; });
}

}  // namespace

void PropertyValues::SetColor(int id, const Color& value) {
  if (auto it = Find(colors_, id); it != colors_.end()) {
    it->second = value;
  } else {
    // Equality compares the vectors in order, so the same colours set in a different order compare
    // unequal.
    colors_.emplace_back(id, value);
  }
}

void PropertyValues::SetFloat(int id, float value) {
  if (auto it = Find(floats_, id); it != floats_.end()) {
    it->second = value;
  } else {
    floats_.emplace_back(id, value);
  }
}

Color PropertyValues::GetColor(int id, const Color& fallback) const {
  auto it = Find(colors_, id);
  return it != colors_.end() ? it->second : fallback;
}

float PropertyValues::GetFloat(int id, float fallback) const {
  auto it = Find(floats_, id);
  return it != floats_.end() ? it->second : fallback;
}

bool PropertyValues::HasColor(int id) const { return Find(colors_, id) != colors_.end(); }
bool PropertyValues::HasFloat(int id) const { return Find(floats_, id) != floats_.end(); }

void PropertyValues::Clear() {
  colors_.clear();
  floats_.clear();
}

}  // namespace platform
