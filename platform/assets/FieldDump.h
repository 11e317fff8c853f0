#pragma once
#include <nlohmann/json.hpp>

#include "platform/assets/FieldVisitor.h"

namespace platform {

class Component;
class SceneObject;

// Fields → JSON, in the same form templates use, for debugging and tests.
//
// Object references are written as "@Path/From/Root" relative to `root` (null when none, and
// "@?<name>" for a target outside the root's tree); asset references as "asset:<Path>" (null when
// none, "asset:?" for an asset made in code).
class FieldDumper : public FieldVisitor {
 public:
  explicit FieldDumper(const SceneObject* root = nullptr);
  // The fields visited so far, as one object.
  const nlohmann::ordered_json& Result() const { return stack_.front(); }

  void Value(const char* name, bool& v) override;
  void Value(const char* name, int& v) override;
  void Value(const char* name, float& v) override;
  void Value(const char* name, std::string& v) override;
  void Value(const char* name, Vector2& v) override;
  void Value(const char* name, Vector3& v) override;
  void Value(const char* name, Quaternion& v) override;
  void Value(const char* name, Color& v) override;
  void ObjectReference(const char* name, const char* typeName, ObjectSlot slot, const SceneObject* current) override;
  void AssetReference(const char* name, const char* typeName, AssetSlot slot) override;
  bool BeginRecord(const char* name) override;
  void EndRecord() override;
  bool BeginArray(const char* name, size_t& count) override;
  void EndArray() override;

 private:
  void Put(const char* name, nlohmann::ordered_json value);
  void Close();
  const SceneObject* root_;
  std::vector<nlohmann::ordered_json> stack_;
  std::vector<std::string> pendingNames_;  // names of the records and arrays being written
};

// The fields of anything with VisitFields (a component, a data asset, a record).
template <class T>
nlohmann::ordered_json DumpFields(T& fields, const SceneObject* root = nullptr) {
  FieldDumper d(root);
  fields.VisitFields(d);
  return d.Result();
}

// A whole object tree in template form: name, active, transform (position, rotation as
// {x, y, z, w}, scale), components with their registered type names, children.
nlohmann::ordered_json DumpObject(const SceneObject& object);

// "@" for the root itself, "@A/B" for a descendant, "" when `target` is not in root's tree.
std::string ObjectPath(const SceneObject& root, const SceneObject& target);

}  // namespace platform
