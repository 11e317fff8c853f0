#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/input/PointerSample.h"

namespace platform {

// Turns a stream of pointer events (from SDL, a script or a replay) into each frame's samples.
// A pointer is reported while it is pressed or present (the mouse inside the window), and in
// the frame it is released. Fingers call Up and then Leave; the mouse calls Enter and Leave as it
// enters and leaves the window (a Move of a pointer not yet known also makes it present).
class PointerTracker {
 public:
  void Down(int32_t id, Vector2 position);
  void Move(int32_t id, Vector2 position);
  void Up(int32_t id, Vector2 position);
  void Enter(int32_t id, Vector2 position);
  // The pointer is no longer present; a held pointer stays reported until its Up.
  void Leave(int32_t id);
  // Forgets every pointer (focus lost): held pointers are released in the next samples.
  void ReleaseAll();

  // This frame's samples (pointers with events first, in event order, then the still ones);
  // starts the next frame. The reference stays valid until the next call.
  const std::vector<PointerSample>& TakeFrame();

  bool IsPressed(int32_t id) const;

 private:
  struct Pointer {
    int32_t id;
    Vector2 position;
    bool present = false;
    bool pressed = false;
  };
  Pointer& Find(int32_t id);
  PointerSample& Current(const Pointer& p);

  std::vector<Pointer> pointers_;
  std::vector<PointerSample> frame_;
  std::vector<PointerSample> taken_;
};

}  // namespace platform
