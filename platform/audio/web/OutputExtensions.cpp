#include "platform/audio/internal/OutputExtensions.h"

// The browser's OpenAL (emscripten's, on Web Audio) plays to the page's output only: no loopback
// device, no reset. Playback there follows the real clock.
namespace platform::audio_ext {

std::vector<ALCint> Attributes(AudioDevice::Kind, const AudioOutputConfig& c) { return {ALC_FREQUENCY, c.sampleRate, 0}; }

ALCdevice* OpenLoopback(const AudioOutputConfig&, std::string& error) {
  error = "audio: the browser build has no loopback device";
  return nullptr;
}

bool ResetDevice(ALCdevice*, const ALCint*) { return false; }

void QuietSoundLibraries() {}

void RenderSamples(ALCdevice*, float*, int) {}

}  // namespace platform::audio_ext
