/*
 * Turns a template's JSON into a scene object tree, or into one logged error and a null result.
 * InstantiateWith picks the default name and calls BuildTemplate, which makes an inactive root and
 * lets the Builder fill it depth first, components before children. References met on the way are
 * queued in the Builder and bound once every object exists, then the root requirement is tested
 * and activation comes last. Faults travel as AssetError up to BuildTemplate, which discards the
 * partial tree before passing them on.
 */
#include "platform/assets/Instantiate.h"

#include <unordered_set>

#include "platform/assets/AssetError.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateBuilder.h"
#include "platform/core/Log.h"

namespace platform {

using Json = nlohmann::ordered_json;

namespace detail {
namespace {

// State for one build. The queued slots point into fields of the tree's components, so they must
// be used while that tree is alive.
struct Builder {
  FieldReader::AssetMode assets;
  std::vector<FieldReader::PendingObjectRef> refs;

  // A fault at `pointer`: unwinds to BuildTemplate, which discards the tree.
  [[noreturn]] static void Fail(const std::string& pointer, const std::string& reason) {
    throw AssetError(pointer, reason);
  }

  // Null means the key is absent. A key holding JSON null still yields a pointer, so the callers'
  // type checks reject it.
  static const Json* Member(const Json& node, const char* key) {
    auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
  }

  // Writes only the parts that are present; a missing "scale", for instance, leaves the caller's
  // 1, 1, 1 in place.
  static void ReadTransform(const Json& j, const std::string& pointer, Vector3& pos, Quaternion& rot, Vector3& scale) {
    if (!j.is_object()) Fail(pointer, "expected an object");
    for (const auto& [key, value] : j.items()) {
      const std::string ptr = FieldReader::PointerJoin(pointer, key);
      if (key == "position") {
        if (!FieldReader::ReadVector3(value, pos)) Fail(ptr, "expected [x, y, z]");
      } else if (key == "rotation") {
        if (!FieldReader::ReadRotation(value, rot))
          Fail(ptr, "expected Euler degrees [x, y, z] or a quaternion {x, y, z, w}");
      } else if (key == "scale") {
        if (!FieldReader::ReadVector3(value, scale)) Fail(ptr, "expected [x, y, z]");
      } else {
        Fail(ptr, "unknown key");
      }
    }
  }

  // Checks one node's own keys and values; the object is made by the caller.
  struct NodeHeader {
    std::string name;
    bool active = true;
    Vector3 pos{};
    Quaternion rot{};
    Vector3 scale{1, 1, 1};
  };

  // For "components" and "children" only the array shape is checked here. AddComponents and
  // BuildChildren rely on that and index the lists without checking again.
  static NodeHeader ReadHeader(const Json& node, const std::string& pointer, std::string_view defaultName) {
    if (!node.is_object()) Fail(pointer, "expected an object");
    NodeHeader h;
    h.name = defaultName;
    for (const auto& [key, value] : node.items()) {
      const std::string ptr = FieldReader::PointerJoin(pointer, key);
      if (key == "name") {
        if (!value.is_string()) Fail(ptr, "expected a string");
        h.name = value.get<std::string>();
      } else if (key == "active") {
        if (!value.is_boolean()) Fail(ptr, "expected true or false");
        h.active = value.get<bool>();
      } else if (key == "transform") {
        ReadTransform(value, ptr, h.pos, h.rot, h.scale);
      } else if (key == "components" || key == "children") {
        if (!value.is_array()) Fail(ptr, "expected an array");
      } else {
        Fail(ptr, "unknown key");
      }
    }
    return h;
  }

  void AddComponents(const Json& node, const std::string& pointer, SceneObject& object) {
    const Json* list = Member(node, "components");
    if (!list) return;
    const std::string listPtr = pointer + "/components";
    for (size_t i = 0; i < list->size(); ++i) {
      const Json& entry = (*list)[i];
      const std::string ptr = listPtr + "/" + std::to_string(i);
      if (!entry.is_object()) Fail(ptr, "expected an object");
      const Json* type = Member(entry, "type");
      if (!type) Fail(ptr, "missing \"type\"");
      if (!type->is_string()) Fail(ptr + "/type", "expected a string");
      const std::string& typeName = type->get_ref<const std::string&>();
      std::unique_ptr<Component> made = ComponentRegistry::Create(typeName);
      if (!made) Fail(ptr + "/type", "unknown component type \"" + typeName + "\"");
      // Attached before its fields are read, because reference slots queued during the read keep
      // the addresses of those fields.
      Component& c = object.AddComponent(std::move(made));  // no hooks: the root is inactive
      if (const Json* enabled = Member(entry, "enabled")) {
        if (!enabled->is_boolean()) Fail(ptr + "/enabled", "expected true or false");
        c.SetEnabled(enabled->get<bool>());
      }
      // "type" and "enabled" were consumed above; unless ignored here, Finish would report them as
      // unknown keys.
      FieldReader reader(entry, ptr, assets, &refs, {"type", "enabled"});
      c.VisitFields(reader);
      // The result can be dropped because ThrowIfFailed raises whatever fault the read or this
      // check recorded.
      reader.Finish();
      reader.ThrowIfFailed();
    }
  }

  // `depth`: of `node` below the root (0 for the root itself).
  void BuildChildren(const Json& node, const std::string& pointer, SceneObject& object, int depth) {
    // With the limit at 128, a node at depth 127 may have children, but a child of a node at depth
    // 128 gives 129 and is refused before its object is created.
    const Json* list = Member(node, "children");
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string ptr = pointer + "/children/" + std::to_string(i);
      if (depth + 1 > kMaxTemplateDepth)
        Fail(ptr, "nested deeper than " + std::to_string(kMaxTemplateDepth) + " levels");
      const Json& child = (*list)[i];
      NodeHeader h = ReadHeader(child, ptr, "Object");
      SceneObject& o = object.scene().CreateObject(h.name, &object.transform());
      // Setting the flag at once runs no hooks, since the root above is still inactive.
      o.SetActive(h.active);
      o.transform().SetLocalPosition(h.pos);
      o.transform().SetLocalRotation(h.rot);
      o.transform().SetLocalScale(h.scale);
      Fill(child, ptr, o, depth + 1);
    }
  }

  void Fill(const Json& node, const std::string& pointer, SceneObject& object, int depth) {
    AddComponents(node, pointer, object);
    BuildChildren(node, pointer, object, depth);
  }

  // Runs after the whole tree is filled, so a component may refer to an object that appears later
  // in the file. An empty path means the root; a slot returning false means the object exists but
  // lacks the wanted type.
  void ResolveReferences(SceneObject& root) {
    for (auto& r : refs) {
      SceneObject* target = r.path.empty() ? &root : root.Find(r.path);
      if (!target) Fail(r.pointer, "no object \"@" + r.path + "\" in this template");
      if (!r.slot(*target)) Fail(r.pointer, "\"@" + r.path + "\" has no " + r.typeName);
    }
  }
};

}  // namespace

SceneObject& BuildTemplate(const Json& json, std::string_view defaultName, const Placement& at,
                           FieldReader::AssetMode assets, const RootRequirement* need) {
  Builder b{assets, {}};
  // Read before any object exists and outside the try block, so a bad root header throws with
  // nothing to discard.
  Builder::NodeHeader h = Builder::ReadHeader(json, "", defaultName);
  // The parent's scene wins when a parent is given; otherwise at.scene must not be null.
  Scene& scene = at.parent ? at.parent->object().scene() : *at.scene;
  SceneObject& root = scene.CreateObject(h.name, at.parent);
  root.SetActive(false);  // built and wired while inactive: no hook sees a half-built tree
  try {
    root.transform().SetLocalPosition(h.pos);
    root.transform().SetLocalRotation(h.rot);
    root.transform().SetLocalScale(h.scale);
    // Comes after the local pose so that it replaces position and rotation while the template's
    // scale stays.
    if (at.world) root.transform().SetPositionAndRotation(at.worldPos, at.worldRot);
    b.Fill(json, "", root, 0);
    b.ResolveReferences(root);
    if (need && !need->test(root)) Builder::Fail("", std::string("the root has no ") + need->typeName);
  } catch (const AssetError&) {
    // An AssetError keeps its pointer on the way out. Other standard exceptions are wrapped below
    // with an empty pointer, so callers handle a single type.
    scene.DiscardImmediate(root);
    throw;
  } catch (const std::exception& e) {
    scene.DiscardImmediate(root);
    throw AssetError("", e.what());
  }
  // In Check mode the root stays inactive, so validation runs no component hooks even when the
  // template is active.
  if (assets == FieldReader::AssetMode::Load && h.active) root.SetActive(true);
  return root;
}

// If the build throws, BuildTemplate has already discarded the tree; the discard here serves the
// successful case.
void ValidateTemplate(const Json& json, std::string_view defaultName) {
  Scene scratch;
  SceneObject& root = BuildTemplate(json, defaultName, {.scene = &scratch}, FieldReader::AssetMode::Check, nullptr);
  scratch.DiscardImmediate(root);
}

SceneObject* InstantiateWith(const Template& t, const Placement& at, const RootRequirement* need) {
  const std::string file = t.FileName().empty() ? "(template)" : t.FileName();
  std::string_view defaultName = t.Path();
  // The last path segment becomes the root's name if the JSON gives none: "Prefabs/Katana" has its
  // slash at 7, so 8 characters go and "Katana" remains. A path without a slash is used whole.
  if (auto slash = defaultName.rfind('/'); slash != std::string_view::npos) defaultName.remove_prefix(slash + 1);
  try {
    return &BuildTemplate(t.Json(), defaultName, at, FieldReader::AssetMode::Load, need);
  } catch (const AssetError& e) {
    // A fault without a location drops the middle part, giving "file: reason" instead of "file:
    // /components/0/type: reason".
    Log::Error(e.Pointer().empty() ? file + ": " + e.Reason() : file + ": " + e.Pointer() + ": " + e.Reason());
    return nullptr;
  }
}

}  // namespace detail

SceneObject* Instantiate(const Template& t, Transform& parent) { return detail::InstantiateWith(t, {.parent = &parent}, nullptr); }

SceneObject* Instantiate(const Template& t, Vector3 worldPos, const Quaternion& worldRot, Transform& parent) {
  return detail::InstantiateWith(t, {.parent = &parent, .world = true, .worldPos = worldPos, .worldRot = worldRot},
                                 nullptr);
}

SceneObject* Instantiate(Scene& scene, const Template& t) { return detail::InstantiateWith(t, {.scene = &scene}, nullptr); }

SceneObject* Instantiate(Scene& scene, const Template& t, Vector3 worldPos, const Quaternion& worldRot) {
  return detail::InstantiateWith(t, {.scene = &scene, .world = true, .worldPos = worldPos, .worldRot = worldRot},
                                 nullptr);
}

}  // namespace platform
