/*
 * Gives the template fuzz target a component to fill from arbitrary JSON. TemplateFuzz.cpp
 * registers it under kTypeName; VisitFields then ties each JSON key to a member, and the same walk
 * later feeds the dump. OnCreate follows references that were filled in and adds what it reads to
 * touched.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/render/Material.h"
#include "platform/render/VolumeProfile.h"
#include "platform/scene/Component.h"

namespace fuzz {

// A component with one field of every kind the template reader knows, so fuzzed templates reach
// every value rule, reference kind, nested record and array.
class FuzzProbe : public platform::Component {
 public:
  static constexpr const char* kTypeName = "FuzzProbe";

  enum class Mode { Idle, Guard, Strike };

  struct Setting {
    float speed = 1;  // in m/s
    platform::Vector3 offset{};
    std::vector<int> steps;
    std::shared_ptr<platform::Material> material;
    // Setting has no base class, so this overrides nothing; it lists the keys of one record,
    // whether that stands alone in setting or repeats in settings.
    void VisitFields(platform::FieldVisitor& v) {
      v("speed", speed);
      v("offset", offset);
      v("steps", steps);
      v("material", material);
    }
  };

  bool flag = false;
  int hp = 0;
  float weight = 0;
  std::string label;
  platform::Vector2 uv{};
  platform::Vector3 offset{};
  platform::Quaternion turn{};
  platform::Color tint{};
  Mode mode = Mode::Idle;
  platform::Ref<platform::Transform> anchor;
  platform::Ref<platform::SceneObject> target;
  platform::Ref<FuzzProbe> peer;
  std::shared_ptr<platform::Template> prefab;
  std::shared_ptr<platform::Material> material;
  std::shared_ptr<platform::VolumeProfile> profile;
  Setting setting;
  std::vector<std::string> names;
  std::vector<Setting> settings;
  std::vector<platform::Ref<FuzzProbe>> peers;
  std::vector<bool> flags;

  // The strings are the keys a template writes: "hp": 3 in the Katana prefab of TemplateFuzz.cpp
  // sets hp to 3. touched is not listed, so no template sets it and no dump shows it.
  void VisitFields(platform::FieldVisitor& v) override {
    v("flag", flag);
    v("hp", hp);
    v("weight", weight);
    v("label", label);
    v("uv", uv);
    v("offset", offset);
    v("turn", turn);
    v("tint", tint);
    v("mode", mode);
    v("anchor", anchor);
    v("target", target);
    v("peer", peer);
    v("prefab", prefab);
    v("material", material);
    v("profile", profile);
    v("setting", setting);
    v("names", names);
    v("settings", settings);
    v("peers", peers);
    v("flags", flags);
  }

  // Reads through every reference once the tree is live, so a dangling one shows under ASan.
  int touched = 0;

 protected:
  // A template may leave any reference unset, so each pointer is tested before it is followed.
  void OnCreate() override {
    if (auto* a = anchor.Get()) touched += a->ChildCount();
    if (auto* t = target.Get()) touched += t->ComponentCount();
    if (auto* p = peer.Get()) touched += p->hp;
    // Two peers labelled "ab" and "cde" add 5; one that does not resolve adds nothing.
    for (auto& p : peers)
      if (auto* q = p.Get()) touched += static_cast<int>(q->label.size());
    if (material) touched += static_cast<int>(material->Colors().size());
    if (setting.material) touched += static_cast<int>(setting.material->ShaderName().size());
    if (prefab) touched += static_cast<int>(prefab->Json().size());
  }
};

}  // namespace fuzz
