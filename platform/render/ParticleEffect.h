#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace platform {

// One burst of point particles, thrown from the object's position in a cone around its forward
// (+z) axis and pulled down by gravity, simulated on the CPU so every backend (and a headless
// run) sees the same particles. The burst is emitted at the effect's start, so a start colour set
// right after instantiating the template still applies.
class ParticleEffect : public Component {
 public:
  static constexpr const char* kTypeName = "ParticleEffect";
  // The most particles one burst may ask for (its room is kept from the start).
  static constexpr int kMaxBurstCount = 10000;

  struct Particle {
    Vector3 position;  // world, metres
    Vector3 velocity;  // world, m/s
    float age = 0;     // seconds since emission
    Color color;       // startColor at emission; alpha fades to 0 over the lifetime
  };

  int burstCount = 12;          // particles per burst
  // An hour: a burst that outlives that would hold its object (and, removed when done, never go).
  static constexpr float kMaxLifetime = 3600;
  float lifetime = 0.5f;        // seconds each particle lives, 0..kMaxLifetime
  float speed = 2.0f;           // initial speed, m/s
  float spreadAngle = 45.0f;    // half-angle of the emission cone, degrees
  float gravity = 9.81f;        // downward acceleration, m/s²
  float size = 0.05f;           // particle diameter, metres
  Color startColor = Color::White();
  bool removeWhenDone = true;   // destroy the object once the burst has died out
  int randomSeed = 0;           // 0: a fresh seed per effect, still the same on every run
  bool playOnStart = true;      // false: idle (not alive) until the first Emit, e.g. made ahead of use

  // Emits a new burst (also done once at start).
  void Emit();
  // Advances every particle by dt seconds and drops the expired ones. Called by the effect's own
  // frame tick with the frame time.
  void Simulate(float dt);

  const std::vector<Particle>& Particles() const { return particles_; }
  bool IsAlive() const { return (playOnStart && !emitted_) || !particles_.empty(); }

  void VisitFields(FieldVisitor& v) override;

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  float NextUnit();  // 0..1

  std::vector<Particle> particles_;
  uint32_t rng_ = 0;
  bool emitted_ = false;
};

}  // namespace platform
