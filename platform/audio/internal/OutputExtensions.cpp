/*
 * Opens, resets and renders from OpenAL Soft loopback devices through its extension calls.
 * Attributes and OpenLoopback both take the channel layout from ChannelsEnum and use float
 * samples, so the format checked at opening is the one later listed for the context.
 */
#include "platform/audio/internal/OutputExtensions.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alext.h>

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <string>

namespace platform::audio_ext {
namespace {

// Any count but 1 means stereo, so RenderSamples then writes two floats per frame: 512 frames fill
// 1024 floats.
ALCint ChannelsEnum(int channels) { return channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT; }

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::vector<ALCint> Attributes(AudioDevice::Kind kind, const AudioOutputConfig& c) {
  std::vector<ALCint> a{ALC_FREQUENCY, c.sampleRate};
  // A loopback device needs its render format spelled out.
  if (kind == AudioDevice::Kind::Loopback)
    a.insert(a.end(), {ALC_FORMAT_CHANNELS_SOFT, ChannelsEnum(c.channels), ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT});
  a.push_back(0);
  return a;
}

ALCdevice* OpenLoopback(const AudioOutputConfig& config, std::string& error) {
  ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
  if (device && !alcIsRenderFormatSupportedSOFT(device, config.sampleRate, ChannelsEnum(config.channels), ALC_FLOAT_SOFT)) {
    error = "audio: loopback render format not supported: " + std::to_string(config.sampleRate) + " Hz";
    // The caller gets only nullptr here, so the device must be closed now or it would leak.
    alcCloseDevice(device);
    return nullptr;
  }
  return device;
}

bool ResetDevice(ALCdevice* device, const ALCint* attributes) { return alcResetDeviceSOFT(device, attributes) == ALC_TRUE; }

// A user's own ALSOFT_LOGLEVEL is left alone, so OpenAL's log can still be had when asked for.
void QuietSoundLibraries() {
  // The static's initializer runs on the first call only, even when threads race to it; later
  // calls do nothing.
  static const bool once = [] {
    snd_lib_error_set_handler(&IgnoreAlsaError);
    setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
    return true;
  }();
  (void)once;
}

void RenderSamples(ALCdevice* device, float* out, int frames) { alcRenderSamplesSOFT(device, out, frames); }

}  // namespace platform::audio_ext
