#pragma once
#include <vector>

#include "platform/input/PointerTracker.h"
#include "platform/input/ScriptedPointerSource.h"

namespace platform {

class PlayerLoop;

// A run's pointer input, one road for every driver: the scripted events (a replay, the autoplay
// bot's strokes) and the device's (a window's mouse and fingers, which the driver reports to
// Tracker()) go through one tracker into the scene's PointerEventSystem, in the loop's input step.
class PointerInput {
 public:
  ScriptedPointerSource& Script() { return script_; }
  PointerTracker& Tracker() { return tracker_; }

  // With `played`, each scripted event is also appended to it as played, stamped with the frame
  // time (a --record run's events); null stops recording.
  void RecordInto(std::vector<ScriptedPointerEvent>* played) { played_ = played; }

  // Adds the input step to `loop`. This object must outlive the loop's frames.
  void AddStep(PlayerLoop& loop);

 private:
  ScriptedPointerSource script_;
  PointerTracker tracker_;
  std::vector<ScriptedPointerEvent>* played_ = nullptr;
};

}  // namespace platform
