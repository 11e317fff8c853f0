#pragma once
#include <array>

#include "platform/core/Color.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Main;
class Ragdoll;

// A small front view of one fighter's eleven segments beside its head bar, each tinted by its own
// hit points (the bars' green → amber → red) and shown as a faint ghost once it has broken away, so
// a hit on an arm or a leg is seen although only the head decides the fight. A segment that loses
// hit points flashes white and fades back to its tint in FlashSeconds, so even a graze that barely
// moves the tint is seen. The player's figure
// sits under the left bar as seen from behind (its right side on the right); the enemy's under the
// right bar as seen from the front (mirrored). Shown with the bars; reads Main, writes only its own
// images.
class BodySilhouette : public platform::Component {
 public:
  static constexpr const char* kTypeName = "BodySilhouette";
  static constexpr int Segments = 11;  // in the ragdoll's order: hip, spine, head, arms, legs
  // A segment that has broken away.
  static constexpr platform::Color GoneColor{0.05f, 0.06f, 0.08f, 0.3f};
  static constexpr float FlashSeconds = 0.35f;

  // Editor-set fields.
  platform::Ref<Main> main;
  int side = 0;  // 0: the player's, under the left bar; 1: the enemy's, under the right bar
  void VisitFields(platform::FieldVisitor& v) override;

  // What is shown for segment i (ragdoll order): its share of hit points, its colour, and how much
  // of a hit's flash is left (1 just hit, 0 none).
  float ShownRatio(int i) const { return _ratio[static_cast<size_t>(i)]; }
  platform::Color ShownColor(int i) const;
  float Flash(int i) const { return _flash[static_cast<size_t>(i)]; }
  bool Showing() const { return _showing; }

 protected:
  void OnStart() override;
  void OnLateFrame() override;

 private:
  std::array<platform::Ref<platform::ui::Image>, Segments> _rim, _fill;
  std::array<float, Segments> _ratio{};
  std::array<float, Segments> _flash{};
  const void* _body = nullptr;  // identity only: a new fighter starts without flashes
  bool _showing = false;
};
