/*
 * Simulates particle bursts on the CPU. OnStart emits the first burst unless an earlier Emit
 * already did, and OnFrame passes the frame time to Simulate, which moves, ages and fades the
 * particles. Emit appends to the particles still alive, so bursts can overlap. The random state is
 * seeded at the first Emit and simply runs on for later bursts.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/assets/FieldVisitor.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/core/Mathf.h"

namespace platform {
namespace {

// Effects draw their own numbers so that they never shift the game's shared Random sequence.
uint32_t g_effectCount = 0;

}  // namespace

float ParticleEffect::NextUnit() {
  // xorshift32: plenty for sparks.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The upper 24 bits fit a float exactly, so the result stays below 1: at most 16777215 /
  // 16777216.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::Emit() {
  // Xorshift never reaches zero from a non-zero state, so zero can mean "not seeded yet"; a zero
  // seed would produce nothing but zeros.
  if (rng_ == 0) {
    const uint32_t seed = randomSeed != 0 ? static_cast<uint32_t>(randomSeed) : ++g_effectCount * 2654435761u;
    rng_ = seed != 0 ? seed : 1u;
  }
  emitted_ = true;
  const Vector3 origin = transform().Position();
  const Quaternion rotation = transform().Rotation();
  const float maxTilt = std::clamp(spreadAngle, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180.0f;
  const int count = std::max(burstCount, 0);
  particles_.reserve(particles_.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Uniform over the cone's spherical cap: cos(tilt) uniform in [cos(maxTilt), 1].
    const float cosTilt = 1.0f - NextUnit() * (1.0f - Mathf::Cos(maxTilt));
    // The max keeps rounding from putting a negative number under the root.
    const float sinTilt = std::sqrt(std::max(0.0f, 1.0f - cosTilt * cosTilt));
    const float turn = NextUnit() * 2.0f * std::numbers::pi_v<float>;
    const Vector3 local{sinTilt * Mathf::Cos(turn), sinTilt * Mathf::Sin(turn), cosTilt};
    particles_.push_back({origin, rotation * local * speed, 0.0f, startColor});
  }
}

void ParticleEffect::Simulate(float dt) {
  if (dt <= 0) return;
  const Vector3 fall{0, -gravity * dt, 0};
  for (Particle& p : particles_) {
    // Velocity changes before position does: from rest, with gravity 9.81 and dt 0.1, the velocity
    // becomes -0.981 and the particle drops 0.0981 in that same step.
    p.velocity += fall;
    p.position += p.velocity * dt;
    p.age += dt;
    // Computed afresh from the age, so no error builds up: with lifetime 0.5 and start alpha 1,
    // age 0.2 gives 0.6.
    p.color.a = lifetime > 0 ? startColor.a * std::max(0.0f, 1.0f - p.age / lifetime) : 0.0f;
  }
  std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
  if (removeWhenDone && !IsAlive() && !object().IsDestroyPending()) scene().Destroy(object());
}

void ParticleEffect::OnStart() {
  particles_.reserve(static_cast<size_t>(std::max(burstCount, 0)));  // a later Emit reuses it
  if (playOnStart && !emitted_) Emit();
}

void ParticleEffect::OnFrame() { Simulate(Time::deltaTime()); }

void ParticleEffect::VisitFields(FieldVisitor& v) {
  v("burstCount", burstCount, 0, kMaxBurstCount);
  v("lifetime", lifetime, 0.0f, kMaxLifetime);
  v("speed", speed);
  v("spreadAngle", spreadAngle);
  v("gravity", gravity);
  v("size", size);
  v("startColor", startColor);
  v("removeWhenDone", removeWhenDone);
  v("randomSeed", randomSeed);
  v("playOnStart", playOnStart);
}

}  // namespace platform
