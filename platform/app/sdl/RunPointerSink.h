#pragma once
#include <cstdint>
#include <vector>

#include "platform/app/sdl/SdlPointerInput.h"
#include "platform/input/ScriptedPointerSource.h"

namespace platform {

class PointerTracker;

// Where a window's pointer events go in a run: live straight into the run's tracker; while the
// run is recorded (Record) into the run's script instead, due at the current unscaled time, which
// plays them in the coming frame and stamps them into the record as played; while one is replayed
// (Ignore) nowhere (the record's events drive the run). A focus loss releases every pointer held:
// recorded, as ups where each pointer last was, so a replay lets go where the run did.
class RunPointerSink : public SdlPointerInput::Sink {
 public:
  explicit RunPointerSink(PointerTracker& tracker) : tracker_(tracker) {}

  void Record(ScriptedPointerSource& script) { script_ = &script; }
  void Ignore() { ignored_ = true; }

  void Pointer(PointerPhase phase, int32_t id, Vector2 at, bool entering) override;
  void ReleaseAll() override;

 private:
  struct Held {
    int32_t id;
    Vector2 at;
  };
  PointerTracker& tracker_;
  ScriptedPointerSource* script_ = nullptr;
  bool ignored_ = false;
  std::vector<Held> held_;  // recorded pointers pressed now
};

}  // namespace platform
