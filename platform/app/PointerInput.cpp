#include "platform/app/PointerInput.h"

#include "platform/app/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/input/PointerEventSystem.h"
#include "platform/scene/Scene.h"

namespace platform {

void PointerInput::AddStep(PlayerLoop& loop) {
  loop.AddInputStep([this, &loop] {
    script_.Feed(Time::unscaledTime(), tracker_, played_);
    script_.ForgetPlayed();  // a bot adds strokes for as long as the run lasts
    loop.scene().Extension<PointerEventSystem>().Process(tracker_.TakeFrame());
  });
}

}  // namespace platform
