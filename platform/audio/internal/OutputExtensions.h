#pragma once
#include <AL/alc.h>

#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

// What the device needs beyond core OpenAL: OpenAL Soft's loopback rendering and device reset on
// the desktop (OutputExtensions.cpp); the browser's OpenAL has neither (web/OutputExtensions.cpp).
namespace platform::audio_ext {

// Context attributes for a device of `kind`, zero-terminated.
std::vector<ALCint> Attributes(AudioDevice::Kind kind, const AudioOutputConfig& config);
// A loopback device that renders `config`; nullptr with the reason in `error` when there is none.
ALCdevice* OpenLoopback(const AudioOutputConfig& config, std::string& error);
// Restarts the device with `attributes`; false when it cannot.
bool ResetDevice(ALCdevice* device, const ALCint* attributes);
// Keeps the sound libraries' own raw lines ("ALSA lib ...", "AL lib: (EE) ...") off the console
// when no output can be opened; the device logs one warning instead. Once, before the first
// OpenAL call.
void QuietSoundLibraries();
// Mixes `frames` frames of float samples into `out` (loopback devices only).
void RenderSamples(ALCdevice* device, float* out, int frames);

}  // namespace platform::audio_ext
