/*
 * Fills fields from JSON as a visitor names them, tracking the open records and arrays on a stack
 * of frames. A field missing from the JSON keeps its value. The first failure is held, and later
 * lookups then find nothing, so visiting can run on to its end without checks. Afterwards Finish
 * must be called to catch unknown keys in the outermost object, and ThrowIfFailed turns a held
 * failure into an AssetError. Asset references are checked or loaded at once, while object
 * references are only queued.
 */
#include "platform/assets/FieldReader.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/AssetError.h"

namespace platform {

using Json = nlohmann::ordered_json;

namespace {

// The range is checked as a double before narrowing: 1e39 is finite there but above FLT_MAX, so it
// is refused. `out` is written only on success.
bool ReadFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
  out = static_cast<float>(d);
  return true;
}

// A failure part-way leaves earlier elements written, so callers pass a local buffer and copy it
// on success. Elements past the array's end keep what the caller put there.
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadFloat(j[i], out[i])) return false;
  return true;
}

constexpr std::string_view kAssetPrefix = "asset:";

}  // namespace

bool FieldReader::ReadVector3(const Json& j, Vector3& out) {
  float f[3];
  if (!ReadFloats(j, f, 3, 3)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

bool FieldReader::ReadRotation(const Json& j, Quaternion& out) {
  Vector3 euler;
  if (ReadVector3(j, euler)) {
    out = Quaternion::Euler(euler);
    return true;
  }
  if (!j.is_object() || j.size() != 4) return false;
  float q[4];
  const char* keys[] = {"x", "y", "z", "w"};
  for (int i = 0; i < 4; ++i) {
    auto it = j.find(keys[i]);
    if (it == j.end() || !ReadFloat(*it, q[i])) return false;
  }
  const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  if (!(len > 1e-6f)) return false;  // a zero quaternion is no rotation at all
  // Values already unit to float precision are kept bit for bit, so dumps read back the same.
  const float k = std::fabs(len - 1.0f) < 1e-5f ? 1.0f : 1.0f / len;
  // For {0, 0, 0, 2} the length is 2, so k is 0.5 and the result is {0, 0, 0, 1}.
  out = Quaternion(q[0] * k, q[1] * k, q[2] * k, q[3] * k);
  return true;
}

std::string FieldReader::PointerJoin(const std::string& base, std::string_view key) {
  std::string out = base;
  out += '/';
  for (char c : key) {
    // JSON pointers reserve both characters, so a key "a/b~c" is appended as "/a~1b~0c".
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

FieldReader::FieldReader(const Json& json, std::string pointer, AssetMode assets,
                         std::vector<PendingObjectRef>* objectRefs, std::unordered_set<std::string> ignored)
    : assets_(assets), objectRefs_(objectRefs), ignored_(std::move(ignored)) {
  if (!json.is_object()) {
    Fail(pointer, "expected an object");
    return;
  }
  // The frame points into the caller's JSON, which must stay alive and unchanged while the reader
  // uses it.
  stack_.push_back({&json, std::move(pointer), {}});
}

void FieldReader::Fail(std::string pointer, std::string reason) {
  if (!error_.empty()) return;  // the first fault is the one worth reporting
  errorPointer_ = std::move(pointer);
  error_ = std::move(reason);
}

void FieldReader::ThrowIfFailed() const {
  if (Failed()) throw AssetError(errorPointer_, error_);
}

// Looks a name up in the innermost open container and sets `pointer` to its place for messages.
// nullptr means absent or an earlier failure, and callers then leave their target as it was.
const Json* FieldReader::Field(const char* name, std::string& pointer) {
  if (Failed() || stack_.empty()) return nullptr;
  Frame& f = stack_.back();
  pointer = PointerJoin(f.pointer, name);
  if (f.node->is_array()) {
    size_t index = 0;
    std::string_view s(name);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), index);
    // from_chars stops at the first non-digit and still succeeds, so "2x" is caught only by
    // comparing `end`.
    if (ec != std::errc() || end != s.data() + s.size() || index >= f.node->size()) return nullptr;
    return &(*f.node)[index];
  }
  f.seen.insert(name);
  auto it = f.node->find(name);
  return it == f.node->end() ? nullptr : &*it;
}

bool FieldReader::CheckUnknown(const Frame& f, const std::unordered_set<std::string>& ignored) {
  if (Failed() || !f.node->is_object()) return !Failed();
  for (const auto& [key, value] : f.node->items()) {
    if (f.seen.count(key) || ignored.count(key)) continue;
    Fail(PointerJoin(f.pointer, key), "unknown field");
    return false;
  }
  return true;
}

bool FieldReader::Finish() {
  // Only the outermost object honours the ignored names; nested records are checked in EndRecord
  // with none.
  if (!stack_.empty()) CheckUnknown(stack_.front(), ignored_);
  return !Failed();
}

void FieldReader::Value(const char* name, bool& v) {
  std::string ptr;
  const Json* j = Field(name, ptr);
  if (!j) return;
  if (!j->is_boolean()) return Fail(ptr, "expected true or false");
  v = j->get<bool>();
}

void FieldReader::Value(const char* name, int& v) {
  std::string ptr;
  const Json* j = Field(name, ptr);
  if (!j) return;
  // Unsigned must be tested first, because is_number_integer is true for unsigned values too. Read
  // as a signed 64-bit integer, 18446744073709551615 would become -1 and pass the range check. A
  // number written as 3.0 is a float to the parser and ends in the last branch.
  if (j->is_number_unsigned()) {
    auto u = j->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT_MAX)) return Fail(ptr, "integer out of range");
    v = static_cast<int>(u);
  } else if (j->is_number_integer()) {
    auto i = j->get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) return Fail(ptr, "integer out of range");
    v = static_cast<int>(i);
  } else {
    Fail(ptr, "expected an integer");
  }
}

void FieldReader::Value(const char* name, float& v) {
  std::string ptr;
  const Json* j = Field(name, ptr);
  if (!j) return;
  if (!ReadFloat(*j, v)) Fail(ptr, "expected a number");
}

void FieldReader::Value(const char* name, std::string& v) {
  std::string ptr;
  const Json* j = Field(name, ptr);
  if (!j) return;
  if (!j->is_string()) return Fail(ptr, "expected a string");
  v = j->get<std::string>();
}

void FieldReader::AssetName(const char* name, std::string& v) {
  std::string ptr;
  const Json* j = Field(name, ptr);
  if (!j) return;
  if (!j->is_string()) return Fail(ptr, "expected a string");
  std::string value = j->get<std::string>();
  if (std::string why = CheckAssetPath(value); !why.empty())
    return Fail(ptr, "asset name \"" + PrintablePath(value) + "\" refused: " + why);
  v = std::move(value);
}

void FieldReader::Value(const char* name, Vector2& v) {
  std::string ptr;
  const Json* j = Field(name, ptr);
  if (!j) return;
  float f[2];
  if (!ReadFloats(*j, f, 2, 2)) return Fail(ptr, "expected [x, y]");
  v = {f[0], f[1]};
}

void FieldReader::Value(const char* name, Vector3& v) {
  std::string ptr;
  const Json* j = Field(name, ptr);
  if (!j) return;
  if (!ReadVector3(*j, v)) Fail(ptr, "expected [x, y, z]");
}

void FieldReader::Value(const char* name, Quaternion& v) {
  std::string ptr;
  const Json* j = Field(name, ptr);
  if (!j) return;
  if (!ReadRotation(*j, v)) Fail(ptr, "expected Euler degrees [x, y, z] or a quaternion {x, y, z, w}");
}

void FieldReader::Value(const char* name, Color& v) {
  std::string ptr;
  const Json* j = Field(name, ptr);
  if (!j) return;
  // Alpha stays 1 when only three numbers are given: [0.5, 0.5, 0.5] becomes (0.5, 0.5, 0.5, 1).
  float f[4] = {0, 0, 0, 1};
  if (!ReadFloats(*j, f, 3, 4)) return Fail(ptr, "expected [r, g, b] or [r, g, b, a]");
  v = {f[0], f[1], f[2], f[3]};
}

void FieldReader::ObjectReference(const char* name, const char* typeName, ObjectSlot slot, const SceneObject*) {
  std::string ptr;
  const Json* j = Field(name, ptr);
  if (!j || j->is_null()) return;
  if (!j->is_string() || j->get_ref<const std::string&>().rfind('@', 0) != 0)
    return Fail(ptr, "expected a reference \"@Path/From/Root\" or null");
  if (!objectRefs_) return Fail(ptr, "object references only work inside a template");
  // Queued with its pointer, not resolved here: "@A/B" is stored as "A/B", and "@" as an empty
  // path.
  objectRefs_->push_back({ptr, j->get<std::string>().substr(1), typeName, std::move(slot)});
}

void FieldReader::AssetReference(const char* name, const char*, AssetSlot slot) {
  std::string ptr;
  const Json* j = Field(name, ptr);
  if (!j || j->is_null()) return;
  if (!j->is_string() || j->get_ref<const std::string&>().rfind(kAssetPrefix, 0) != 0)
    return Fail(ptr, "expected \"asset:Path\" or null");
  const std::string path = j->get<std::string>().substr(kAssetPrefix.size());
  if (std::string why = CheckAssetPath(path); !why.empty())
    return Fail(ptr, "asset path \"" + PrintablePath(path) + "\" refused: " + why);
  // Check mode looks only for a file and leaves the slot unassigned.
  if (assets_ == AssetMode::Check) {
    if (!AssetDatabase::Exists(slot.type, path)) Fail(ptr, "missing asset \"" + path + "\"");
    return;
  }
  std::string error;
  // Passing `error` keeps the database from logging, so the failure is reported once, under this
  // field's pointer.
  std::shared_ptr<Asset> asset = AssetDatabase::Load(slot.type, path, &error);
  if (!asset) return Fail(ptr, error);
  if (!slot.assign(asset)) Fail(ptr, "asset \"" + path + "\" is a " + asset->TypeName() + " of the wrong type");
}

// On false nothing was pushed, so EndRecord must not follow: inside a nested record it would close
// the enclosing one instead.
bool FieldReader::BeginRecord(const char* name) {
  std::string ptr;
  const Json* j = Field(name, ptr);
  if (!j) return false;
  if (!j->is_object()) {
    Fail(ptr, "expected an object");
    return false;
  }
  stack_.push_back({j, std::move(ptr), {}});
  return true;
}

void FieldReader::EndRecord() {
  if (stack_.size() <= 1) return;
  CheckUnknown(stack_.back(), {});
  stack_.pop_back();
}

bool FieldReader::BeginArray(const char* name, size_t& count) {
  std::string ptr;
  const Json* j = Field(name, ptr);
  if (!j) return false;
  if (!j->is_array()) {
    Fail(ptr, "expected an array");
    return false;
  }
  // The caller learns the length here and must then name elements by decimal index, "0" to count -
  // 1, as Field parses them.
  count = j->size();
  stack_.push_back({j, std::move(ptr), {}});
  return true;
}

void FieldReader::EndArray() {
  if (stack_.size() > 1) stack_.pop_back();
}

// Has to run while the record it judges is still open, since the pointer is built from the top
// frame.
void FieldReader::Require(const char* name, bool ok, const std::string& reason) {
  if (ok || Failed() || stack_.empty()) return;
  Fail(PointerJoin(stack_.back().pointer, name), reason);
}

}  // namespace platform
