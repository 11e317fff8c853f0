#pragma once
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace platform {

class Asset;

// Binds a Ref<T> field to an object of the same template ("@Path/From/Root"): given the object,
// stores a Ref to its T (or its transform) and returns false when the object has no T.
using ObjectSlot = std::function<bool(SceneObject&)>;

// Binds a shared_ptr<T> field to an asset ("asset:Prefabs/Katana"): the loader passes the loaded
// asset; the slot stores it and returns false when it is not a T.
struct AssetSlot {
  std::type_index type;
  std::function<bool(const std::shared_ptr<Asset>&)> assign;
  std::shared_ptr<Asset> current;  // the field's value now (for dumps)
};

// Walks a component's (or record's) editor-set fields, listed once by the component:
//
//   void VisitFields(FieldVisitor& v) override {
//     v("hp", hp);                 // bool, int, float, string, Vector2/3, Quaternion, Color, enums
//     v("head", head);             // Ref<RagdollPart>, Ref<Transform>: "@Path/From/Root" in data
//     v("material", material);     // shared_ptr<Material>: "asset:Materials/Skin" in data
//     v("headSetting", headSetting);  // a nested record with its own VisitFields
//     v("levelNames", levelNames);    // std::vector of any of the above
//   }
//
// The same list drives template loading (JSON → fields; a field missing in the data keeps its
// default), dumps for debugging and tests.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Value(const char* name, bool& v) = 0;
  virtual void Value(const char* name, int& v) = 0;
  virtual void Value(const char* name, float& v) = 0;
  virtual void Value(const char* name, std::string& v) = 0;
  virtual void Value(const char* name, Vector2& v) = 0;
  virtual void Value(const char* name, Vector3& v) = 0;
  virtual void Value(const char* name, Quaternion& v) = 0;
  virtual void Value(const char* name, Color& v) = 0;
  // `current`: the object the field refers to now (nullptr for none or dead), for dumps.
  virtual void ObjectReference(const char* name, const char* typeName, ObjectSlot slot,
                               const SceneObject* current) = 0;
  virtual void AssetReference(const char* name, const char* typeName, AssetSlot slot) = 0;
  // A nested record: returns false to skip it (absent in the data); EndRecord follows a true.
  virtual bool BeginRecord(const char* name) = 0;
  virtual void EndRecord() = 0;
  // An array: on entry `count` is the current size; the visitor may change it (loading), then
  // visits elements 0..count-1 with the element's index as its name. EndArray follows a true.
  virtual bool BeginArray(const char* name, size_t& count) = 0;
  virtual void EndArray() = 0;

  template <class T>
  void operator()(const char* name, T& value) {
    Visit(*this, name, value);
  }

  // A number with declared bounds: loading refuses a value outside min..max (NaN included),
  // naming the field; other visitors see a plain number.
  template <class T>
    requires(std::is_same_v<T, int> || std::is_same_v<T, float>)
  void operator()(const char* name, T& value, T min, T max) {
    Visit(*this, name, value);
    if (!(value >= min && value <= max))
      Require(name, false, "expected " + NumberText(min) + " .. " + NumberText(max) + ", got " + NumberText(value));
  }

  // An enumeration with its lowest and highest value: loading refuses any other number, naming
  // the field ("expected 0 .. 2, got 7"); other visitors see a plain number.
  template <class T>
    requires std::is_enum_v<T>
  void operator()(const char* name, T& value, T min, T max) {
    Visit(*this, name, value);
    const int i = static_cast<int>(value);
    if (!(i >= static_cast<int>(min) && i <= static_cast<int>(max)))
      Require(name, false,
              "expected " + NumberText(static_cast<int>(min)) + " .. " + NumberText(static_cast<int>(max)) + ", got " +
                  NumberText(i));
  }

  // A relation between fields, checked once they are read (a lower limit above its upper one):
  // loading refuses the record at field `name` with `reason` when `ok` is false; other visitors
  // ignore it.
  virtual void Require(const char* name, bool ok, const std::string& reason) {
    (void)name, (void)ok, (void)reason;
  }

  // Strings naming assets that are looked up later under some folder ("Levels/" + a level name,
  // the sound root + a clip name). Loading refuses a name that could lead out of the asset root
  // (CheckAssetPath: "..", absolute, empty segments), naming the field; other visitors see strings.
  virtual void AssetName(const char* name, std::string& v) { Value(name, v); }
  void AssetNames(const char* name, std::vector<std::string>& names) {
    size_t count = names.size();
    if (!BeginArray(name, count)) return;
    names.resize(count);
    for (size_t i = 0; i < count; ++i) AssetName(std::to_string(i).c_str(), names[i]);
    EndArray();
  }

 private:
  // For messages, as printf's %g writes it ("0.25", "-1", "1e+06", "nan"), with more digits when
  // that does not read back as the same float: "10000.001", not "10000", which would hide why it
  // was refused.
  static std::string NumberText(float v) {
    char text[32];
    for (int digits = 6; digits <= 9; ++digits) {
      std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
      if (std::strtof(text, nullptr) == v) break;
    }
    return text;
  }
  static std::string NumberText(int v) { return std::to_string(v); }

  template <class T>
  static constexpr bool kPlain = std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                                 std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> ||
                                 std::is_same_v<T, Vector3> || std::is_same_v<T, Quaternion> ||
                                 std::is_same_v<T, Color>;

  template <class T>
  static void Visit(FieldVisitor& v, const char* name, T& value) {
    if constexpr (kPlain<T>) {
      v.Value(name, value);
    } else if constexpr (std::is_enum_v<T>) {
      int i = static_cast<int>(value);
      v.Value(name, i);
      value = static_cast<T>(i);
    } else if constexpr (requires { value.VisitFields(v); }) {
      if (v.BeginRecord(name)) {
        value.VisitFields(v);
        v.EndRecord();
      }
    } else {
      static_assert(sizeof(T) == 0, "FieldVisitor: unsupported field type");
    }
  }

  template <class T>
  static void Visit(FieldVisitor& v, const char* name, Ref<T>& ref) {
    const SceneObject* current = nullptr;
    if (T* target = ref.Get()) {
      if constexpr (std::is_same_v<T, SceneObject>) {
        current = target;
      } else {
        current = &target->object();
      }
    }
    v.ObjectReference(
        name, TypeName<T>(),
        [&ref](SceneObject& o) -> bool {
          if constexpr (std::is_same_v<T, Transform>) {
            ref = &o.transform();
            return true;
          } else if constexpr (std::is_same_v<T, SceneObject>) {
            ref = &o;
            return true;
          } else {
            T* c = o.GetComponent<T>();
            if (!c) return false;
            ref = c;
            return true;
          }
        },
        current);
  }

  template <class T>
  static void Visit(FieldVisitor& v, const char* name, std::shared_ptr<T>& asset) {
    v.AssetReference(name, TypeName<T>(),
                     AssetSlot{std::type_index(typeid(T)),
                               [&asset](const std::shared_ptr<Asset>& a) {
                                 auto typed = std::dynamic_pointer_cast<T>(a);
                                 if (a && !typed) return false;
                                 asset = std::move(typed);
                                 return true;
                               },
                               std::static_pointer_cast<Asset>(asset)});
  }

  template <class T>
  static void Visit(FieldVisitor& v, const char* name, std::vector<T>& items) {
    size_t count = items.size();
    if (!v.BeginArray(name, count)) return;
    items.resize(count);
    for (size_t i = 0; i < count; ++i) {
      std::string index = std::to_string(i);
      if constexpr (std::is_same_v<T, bool>) {
        bool b = items[i];
        Visit(v, index.c_str(), b);
        items[i] = b;
      } else {
        Visit(v, index.c_str(), items[i]);
      }
    }
    v.EndArray();
  }

  // A readable name for messages: "RagdollPart", "Transform". Types may provide kTypeName.
  template <class T>
  static const char* TypeName() {
    if constexpr (requires { T::kTypeName; }) {
      return T::kTypeName;
    } else {
      return typeid(T).name();
    }
  }
};

}  // namespace platform
