#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Scene;

// One frame of the game, in a fixed order:
//  1. Time: frameCount += 1; deltaTime = unscaled frame time × timeScale.
//  2. Pending start hooks.
//  3. Input steps (the pointer event system's ray-cast pass and down/up delivery).
//  4. Physics ticks: accumulator += deltaTime; while it holds a fixed step, the physics-tick hooks.
//     The physics world never steps by itself: only an explicit Simulate(dt) advances it.
//  5. Frame-tick hooks.  6. Routines.  7. Late-frame hooks.
//  8. Output steps (render, audio device advance).
//  9. End of frame: pending destroys, then end-of-frame steps (asynchronous asset work).
// Windowed drivers add the frame limiter after it.
class PlayerLoop {
 public:
  using Step = std::function<void()>;

  explicit PlayerLoop(Scene& scene) : scene_(scene) {}

  void Frame(double unscaledSeconds);

  void AddInputStep(Step step) { input_.push_back(std::move(step)); }
  void AddOutputStep(Step step) { output_.push_back(std::move(step)); }
  void AddEndOfFrameStep(Step step) { endOfFrame_.push_back(std::move(step)); }

  // A frame longer than this many fixed steps drops the rest, so a stall cannot snowball.
  void SetMaxPhysicsTicksPerFrame(int n) { maxTicks_ = n > 0 ? n : 1; }
  int PhysicsTicksLastFrame() const { return ticksLastFrame_; }
  Scene& scene() const { return scene_; }

 private:
  Scene& scene_;
  std::vector<Step> input_, output_, endOfFrame_;
  double accumulator_ = 0;
  int maxTicks_ = 8;
  int ticksLastFrame_ = 0;
};

}  // namespace platform
