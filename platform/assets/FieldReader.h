#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/FieldVisitor.h"

namespace platform {

// JSON → fields: the reader templates and data assets are loaded with.
//
// A field absent in the data keeps its default; an unknown key, a value of the wrong kind, a bad
// reference stops the read at the first fault, which Error()/ErrorPointer() then describe.
class FieldReader : public FieldVisitor {
 public:
  // "@Path" references: collected, resolved by the caller once the whole tree exists.
  struct PendingObjectRef {
    std::string pointer;   // JSON pointer of the field
    std::string path;      // "" for the root itself, else "A/B"
    std::string typeName;  // of the field: "RagdollPart"
    ObjectSlot slot;
  };
  enum class AssetMode {
    Load,   // load referenced assets now (synchronously) and store them
    Check,  // only check that a file for the type exists; leave the field alone
  };

  // Reads the object `json` found at `pointer`. Keys in `ignored` (e.g. "type") are not fields.
  FieldReader(const nlohmann::ordered_json& json, std::string pointer, AssetMode assets,
              std::vector<PendingObjectRef>* objectRefs, std::unordered_set<std::string> ignored = {});

  // After VisitFields: reports unknown keys of the top object. True when all went well.
  bool Finish();
  bool Failed() const { return !error_.empty(); }
  const std::string& ErrorPointer() const { return errorPointer_; }
  const std::string& Error() const { return error_; }
  // Throws AssetError when the read failed.
  void ThrowIfFailed() const;

  void Value(const char* name, bool& v) override;
  void Value(const char* name, int& v) override;
  void Value(const char* name, float& v) override;
  void Value(const char* name, std::string& v) override;
  void Value(const char* name, Vector2& v) override;
  void Value(const char* name, Vector3& v) override;
  void Value(const char* name, Quaternion& v) override;
  void Value(const char* name, Color& v) override;
  void AssetName(const char* name, std::string& v) override;
  void ObjectReference(const char* name, const char* typeName, ObjectSlot slot, const SceneObject* current) override;
  void AssetReference(const char* name, const char* typeName, AssetSlot slot) override;
  bool BeginRecord(const char* name) override;
  void EndRecord() override;
  bool BeginArray(const char* name, size_t& count) override;
  void EndArray() override;
  void Require(const char* name, bool ok, const std::string& reason) override;

  // Shared with the template reader: the same value rules for transforms.
  static bool ReadVector3(const nlohmann::ordered_json& j, Vector3& out);
  // Euler degrees [x, y, z] or {x, y, z, w} (normalised); false when neither.
  static bool ReadRotation(const nlohmann::ordered_json& j, Quaternion& out);
  static std::string PointerJoin(const std::string& base, std::string_view key);

 private:
  struct Frame {
    const nlohmann::ordered_json* node;
    std::string pointer;
    std::unordered_set<std::string> seen;
  };
  // The value of a field in the current frame, or nullptr when absent (or after a failure).
  const nlohmann::ordered_json* Field(const char* name, std::string& pointer);
  void Fail(std::string pointer, std::string reason);
  bool CheckUnknown(const Frame& f, const std::unordered_set<std::string>& ignored);

  std::vector<Frame> stack_;
  AssetMode assets_;
  std::vector<PendingObjectRef>* objectRefs_;
  std::unordered_set<std::string> ignored_;
  std::string error_, errorPointer_;
};

}  // namespace platform
