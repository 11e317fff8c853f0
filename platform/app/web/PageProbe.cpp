/*
 * Answers the page's questions about the running game by walking the attached scene's object tree
 * and turning what it finds into JSON. The object queries select by name and activity, describe
 * each match, and hand the result to one function that stores the text in a single shared string.
 * A caller therefore has to copy an answer before asking again. Until a scene is attached, object
 * lookups give null or an empty list, and the state reports no playing sounds.
 */
#include "platform/app/web/PageProbe.h"

#include <emscripten/emscripten.h>

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

// Borrowed, not owned: the scene has to stay alive for as long as the page may ask. A later
// Attach() replaces it.
Scene* g_scene = nullptr;
std::string g_text;  // the last answer; valid until the next call

Json Vec(Vector3 v) { return Json::array({v.x, v.y, v.z}); }

// Visits a parent before its children, and children in index order; this order decides which
// object counts as the first match.
template <class Fn>
void ForEachObject(SceneObject& o, const Fn& fn) {
  fn(o);
  for (int i = 0; i < o.ChildCount(); ++i) ForEachObject(o.Child(i), fn);
}

SceneObject* FindActive(const std::string& name, SceneObject* under) {
  SceneObject* found = nullptr;
  auto look = [&](SceneObject& o) {
    // The `!found` test keeps the first match, because the walk cannot stop early and still visits
    // the rest of this tree.
    if (!found && o.Name() == name && o.ActiveInHierarchy() && !o.IsDestroyPending()) found = &o;
  };
  if (under) {
    // The walk starts at `under` itself, so that object is tested too.
    ForEachObject(*under, look);
  } else if (g_scene) {
    for (int i = 0; i < g_scene->RootCount() && !found; ++i) ForEachObject(g_scene->Root(i), look);
  }
  return found;
}

// The component's type name without namespaces ("RigidBody", "Katana").
std::string TypeName(const Component& c) {
  int status = 0;
  const char* mangled = typeid(c).name();
  std::string name = mangled;
  // The demangler allocates its result with malloc, hence std::free. If it fails, the mangled name
  // stays in use.
  if (char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status)) {
    name = demangled;
    std::free(demangled);
  }
  const auto colon = name.rfind("::");
  // For "platform::ui::Image" the last "::" is at index 12, so the text from index 14 is kept:
  // "Image".
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string PathOf(const SceneObject& o) {
  return o.Parent() ? PathOf(*o.Parent()) + "/" + o.Name() : o.Name();
}

Json Describe(SceneObject& o) {
  Json j;
  j["name"] = o.Name();
  j["path"] = PathOf(o);
  j["active"] = o.ActiveInHierarchy();
  const Transform& t = o.transform();
  j["position"] = Vec(t.Position());
  const Quaternion q = t.Rotation();
  j["rotation"] = Json::array({q.x, q.y, q.z, q.w});
  j["up"] = Vec(t.Up());
  Json components = Json::array();
  Json images = Json::array();
  Json joints = Json::array();
  for (int i = 0; i < o.ComponentCount(); ++i) {
    Component& c = o.ComponentAt(i);
    components.push_back(TypeName(c));
    if (auto* body = dynamic_cast<RigidBody*>(&c))
      j["rigidBody"] = {{"velocity", Vec(body->Velocity())}, {"angularVelocity", Vec(body->AngularVelocity())}};
    // A joint with no connected body adds nothing, so the list can be shorter than the number of
    // joints.
    if (auto* joint = dynamic_cast<Joint*>(&c); joint && joint->connectedBody)
      joints.push_back(PathOf(joint->connectedBody->object()));
    if (auto* image = dynamic_cast<ui::Image*>(&c)) {
      const ui::ScreenRect r = image->Rect();
      images.push_back({{"enabled", image->Enabled()}, {"alpha", image->color.a}, {"sprite", image->sprite},
                        {"rect", Json::array({r.x, r.y, r.width, r.height})}});
    }
  }
  j["components"] = std::move(components);
  // "images" and "jointedTo" are left out when empty, as "rigidBody" is without a body;
  // "components" and "children" are always present, if only as empty arrays.
  if (!images.empty()) j["images"] = std::move(images);
  if (!joints.empty()) j["jointedTo"] = std::move(joints);
  Json children = Json::array();
  // Names only, without descending, so an answer does not grow with the whole subtree.
  for (int i = 0; i < o.ChildCount(); ++i) children.push_back(o.Child(i).Name());
  j["children"] = std::move(children);
  return j;
}

const char* Answer(const Json& j) {
  g_text = j.dump();
  return g_text.c_str();
}

}  // namespace

void PageProbe::Attach(Scene& scene) { g_scene = &scene; }

}  // namespace platform

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* bamboo_probe_state() {
  using namespace platform;
  Json j;
  j["frame"] = Time::frameCount();
  j["screen"] = Json::array({Screen::width(), Screen::height()});
  j["time"] = Time::time();
  j["timeScale"] = Time::timeScale();
  int playing = 0;
  if (g_scene)
    for (int i = 0; i < g_scene->RootCount(); ++i)
      ForEachObject(g_scene->Root(i), [&](SceneObject& o) {
        // Counts sources, not objects: two playing on one object add 2, and inactive objects are
        // looked at as well.
        for (int c = 0; c < o.ComponentCount(); ++c)
          if (auto* s = dynamic_cast<AudioSource*>(&o.ComponentAt(c)); s && s->IsPlaying()) ++playing;
      });
  j["sounds"] = {{"playing", playing}, {"started", AudioSource::PlaysStarted()}};
  return Answer(j);
}

EMSCRIPTEN_KEEPALIVE const char* bamboo_probe_object(const char* name, const char* under) {
  using namespace platform;
  SceneObject* parent = nullptr;
  if (under && *under) {
    parent = FindActive(under, nullptr);
    // A parent that was asked for but not found answers null instead of widening the search to the
    // whole scene.
    if (!parent) return Answer(nullptr);
  }
  SceneObject* o = FindActive(name ? name : "", parent);
  return Answer(o ? Describe(*o) : Json(nullptr));
}

EMSCRIPTEN_KEEPALIVE const char* bamboo_probe_objects(const char* name) {
  using namespace platform;
  Json all = Json::array();
  const std::string wanted = name ? name : "";
  if (g_scene)
    for (int i = 0; i < g_scene->RootCount(); ++i)
      ForEachObject(g_scene->Root(i), [&](SceneObject& o) {
        // Matches inside other matches are listed too, since the walk goes on into their children.
        if (o.Name() == wanted && o.ActiveInHierarchy() && !o.IsDestroyPending()) all.push_back(Describe(o));
      });
  return Answer(all);
}

EMSCRIPTEN_KEEPALIVE int bamboo_probe_pref_int(const char* key, int fallback) {
  return platform::Preferences::GetInt(key ? key : "", fallback);
}

}  // extern "C"
