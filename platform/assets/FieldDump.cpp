/*
 * Turns visited fields into JSON by keeping a stack of unfinished containers, with the result
 * object at the bottom. Simple values go straight into the top container; BeginRecord and
 * BeginArray push a new one, and the matching End call moves it into its parent under the name
 * saved at the start. Each Begin therefore needs its End before Result is complete. DumpObject
 * walks an object tree and runs a separate dumper over each component.
 */
#include "platform/assets/FieldDump.h"

#include "platform/assets/Asset.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"

namespace platform {

using Json = nlohmann::ordered_json;

namespace {

Json Array(std::initializer_list<float> values) {
  Json a = Json::array();
  for (float v : values) a.push_back(v);
  return a;
}

Json QuaternionJson(const Quaternion& q) { return Json{{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}; }

}  // namespace

// Builds the path backwards by walking up the parents: for B under A under root it grows as "B",
// then "A/B", and reaching root returns "@A/B". Root's own name is never added.
std::string ObjectPath(const SceneObject& root, const SceneObject& target) {
  std::string path;
  for (const SceneObject* o = &target; o; o = o->Parent()) {
    if (o == &root) return "@" + path;
    path = path.empty() ? o->Name() : o->Name() + "/" + path;
  }
  return {};
}

FieldDumper::FieldDumper(const SceneObject* root) : root_(root) { stack_.push_back(Json::object()); }

void FieldDumper::Put(const char* name, Json value) {
  Json& top = stack_.back();
  // Array elements keep only their order; the name passed for them is dropped.
  if (top.is_array()) {
    top.push_back(std::move(value));
  } else {
    top[name] = std::move(value);
  }
}

void FieldDumper::Value(const char* name, bool& v) { Put(name, v); }
void FieldDumper::Value(const char* name, int& v) { Put(name, v); }
void FieldDumper::Value(const char* name, float& v) { Put(name, v); }
void FieldDumper::Value(const char* name, std::string& v) { Put(name, v); }
void FieldDumper::Value(const char* name, Vector2& v) { Put(name, Array({v.x, v.y})); }
void FieldDumper::Value(const char* name, Vector3& v) { Put(name, Array({v.x, v.y, v.z})); }
void FieldDumper::Value(const char* name, Quaternion& v) { Put(name, QuaternionJson(v)); }
void FieldDumper::Value(const char* name, Color& v) { Put(name, Array({v.r, v.g, v.b, v.a})); }

void FieldDumper::ObjectReference(const char* name, const char*, ObjectSlot, const SceneObject* current) {
  if (!current) return Put(name, nullptr);
  std::string path = root_ ? ObjectPath(*root_, *current) : std::string();
  Put(name, path.empty() ? "@?" + current->Name() : path);
}

void FieldDumper::AssetReference(const char* name, const char*, AssetSlot slot) {
  if (!slot.current) return Put(name, nullptr);
  Put(name, slot.current->Path().empty() ? std::string("asset:?") : "asset:" + slot.current->Path());
}

bool FieldDumper::BeginRecord(const char* name) {
  pendingNames_.push_back(name);
  stack_.push_back(Json::object());
  return true;
}

void FieldDumper::EndRecord() { Close(); }

bool FieldDumper::BeginArray(const char* name, size_t&) {
  pendingNames_.push_back(name);
  stack_.push_back(Json::array());
  return true;
}

void FieldDumper::EndArray() { Close(); }

void FieldDumper::Close() {
  // The finished container leaves the stack first, so that Put sees its parent on top.
  Json done = std::move(stack_.back());
  stack_.pop_back();
  Put(pendingNames_.back().c_str(), std::move(done));
  pendingNames_.pop_back();
}

namespace {

Json DumpNode(const SceneObject& o, const SceneObject& root) {
  Json node = Json::object();
  node["name"] = o.Name();
  node["active"] = o.ActiveSelf();
  const Transform& t = o.transform();
  Vector3 p = t.LocalPosition(), s = t.LocalScale();
  node["transform"] = {{"position", Array({p.x, p.y, p.z})},
                       {"rotation", QuaternionJson(t.LocalRotation())},
                       {"scale", Array({s.x, s.y, s.z})}};
  Json components = Json::array();
  for (int i = 0; i < o.ComponentCount(); ++i) {
    Component& c = o.ComponentAt(i);
    Json entry = Json::object();
    entry["type"] = ComponentRegistry::NameOf(c);
    // Written only when false, so an entry without this key is an enabled component.
    if (!c.Enabled()) entry["enabled"] = false;
    // A fresh dumper per component keeps their fields apart, while the shared root gives
    // references in every component the same starting point.
    FieldDumper d(&root);
    c.VisitFields(d);
    for (auto& [key, value] : d.Result().items()) entry[key] = value;
    components.push_back(std::move(entry));
  }
  node["components"] = std::move(components);
  Json children = Json::array();
  for (int i = 0; i < o.ChildCount(); ++i) children.push_back(DumpNode(o.Child(i), root));
  node["children"] = std::move(children);
  return node;
}

}  // namespace

// The dumped object is its own root, so a reference to something above it comes out as "@?" and
// the name.
Json DumpObject(const SceneObject& object) { return DumpNode(object, object); }

}  // namespace platform
