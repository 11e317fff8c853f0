#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class FieldVisitor;

// Something loaded from the asset root by path ("Levels/Level0"). The database sets the path and
// the type name; an asset made in code has neither.
class Asset {
 public:
  Asset() = default;
  Asset(const Asset&) = default;
  Asset& operator=(const Asset&) = default;
  virtual ~Asset();

  // The path it was loaded from, without extension: "Prefabs/Katana".
  const std::string& Path() const { return path_; }
  // The file it came from, relative to the root: "Prefabs/Katana.json".
  const std::string& FileName() const { return fileName_; }
  // The registered type name: "Template", "AudioClip", "LevelTable".
  const std::string& TypeName() const { return typeName_; }

 private:
  friend struct AssetAccess;  // the database names what it loads
  std::string path_, fileName_, typeName_;
};

// A stored object tree (a level, a fighter, a katana, the scene itself), instantiated by
// platform/assets/Instantiate.h. Loading checks the whole tree (structure, component types, fields,
// "@" references, that "asset:" references exist), so an instantiation fails only when a referenced
// asset turns out bad.
class Template : public Asset {
 public:
  static constexpr const char* kTypeName = "Template";

  explicit Template(nlohmann::ordered_json json) : json_(std::move(json)) {}
  const nlohmann::ordered_json& Json() const { return json_; }

 private:
  nlohmann::ordered_json json_;
};

// A plain record of editor-set fields stored as one JSON object (the level table). Subtypes are
// default-constructible and registered with AssetDatabase::RegisterDataAsset<T>().
class DataAsset : public Asset {
 public:
  virtual void VisitFields(FieldVisitor& v) = 0;
};

}  // namespace platform
