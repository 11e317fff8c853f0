/*
 * Opens the process's single OpenAL device and context, drives its output and holds the summed
 * level under a ceiling. Open publishes the new device through g_current, which sources consult
 * when they are built; they then sit in sources_ until they unregister or the device closes. The
 * output step first rebalances the bus gain from those sources and then renders the frame's time.
 * Closing releases the sources before the context goes.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/internal/OutputExtensions.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

AudioDevice* g_current = nullptr;

// Frames mixed per alcRenderSamplesSOFT call; the scratch buffer holds one chunk.
constexpr int kChunkFrames = 1024;

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

AudioDevice* AudioDevice::Current() { return g_current; }

AudioDevice::AudioDevice(Kind kind, bool fallback, AudioOutputConfig config, void* device, void* context)
    : kind_(kind), fallback_(fallback), config_(config), device_(device), context_(context) {
  if (kind_ == Kind::Loopback) scratch_.resize(static_cast<size_t>(kChunkFrames * config_.channels));
}

std::unique_ptr<AudioDevice> AudioDevice::Open(Kind kind, bool fallback, const AudioOutputConfig& requested) {
  if (g_current) {
    Log::Error("audio: a device is already open");
    return nullptr;
  }
  AudioOutputConfig config = requested;
  config.channels = config.channels == 1 ? 1 : 2;
  if (config.sampleRate <= 0) config.sampleRate = 48000;

  audio_ext::QuietSoundLibraries();
  ALCdevice* device = nullptr;
  if (kind == Kind::Output) {
    device = alcOpenDevice(nullptr);
  } else {
    std::string error;
    device = audio_ext::OpenLoopback(config, error);
    if (!error.empty()) Log::Error(error);
  }
  if (!device) return nullptr;

  std::vector<ALCint> attributes = audio_ext::Attributes(kind, config);
  ALCcontext* context = alcCreateContext(device, attributes.data());
  if (!context || !alcMakeContextCurrent(context)) {
    Log::Error("audio: could not create an OpenAL context");
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  // The device may run at another rate than the one asked for, and Render's frame count must use
  // the real one.
  ALCint frequency = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
  if (frequency > 0) config.sampleRate = frequency;

  auto result = std::unique_ptr<AudioDevice>(new AudioDevice(kind, fallback, config, device, context));
  g_current = result.get();
  return result;
}

std::unique_ptr<AudioDevice> AudioDevice::OpenOutput(const AudioOutputConfig& config) {
  if (auto device = Open(Kind::Output, false, config)) return device;
  // Another device already being open is a caller's error that Open has logged, not a missing
  // output, so no fallback is tried.
  if (g_current) return nullptr;
  Log::Warning("audio: no output device could be opened; the game runs without sound");
  auto device = Open(Kind::Loopback, true, config);
  if (!device) Log::Error("audio: not even a loopback device could be opened");
  return device;
}

std::unique_ptr<AudioDevice> AudioDevice::OpenLoopbackDevice(bool mixes, const AudioOutputConfig& config) {
  auto device = Open(Kind::Loopback, false, config);
  if (!device && !g_current) Log::Error("audio: could not open a loopback device");
  // Must be set before any source is made: a source reads Mixes() once, in its constructor.
  if (device) device->mixes_ = mixes;
  return device;
}

std::unique_ptr<AudioDevice> AudioDevice::OpenLoopback(const AudioOutputConfig& config) {
  return OpenLoopbackDevice(true, config);
}

std::unique_ptr<AudioDevice> AudioDevice::OpenUnheard(const AudioOutputConfig& config) {
  return OpenLoopbackDevice(false, config);
}

AudioDevice::~AudioDevice() {
  // Sources are deleted while the context is still current, since OpenAL calls need one.
  // ReleaseNative zeroes each handle, so a source destroyed later returns early and does not touch
  // the closed device.
  for (AudioSource* s : sources_) s->ReleaseNative();
  sources_.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Ctx(context_));
  alcCloseDevice(Dev(device_));
  if (g_current == this) g_current = nullptr;
}

bool AudioDevice::Reset(const AudioOutputConfig& requested) {
  for (AudioSource* s : sources_) s->Stop();
  AudioOutputConfig config = requested;
  config.channels = config.channels == 1 ? 1 : 2;
  std::vector<ALCint> attributes = audio_ext::Attributes(kind_, config);
  if (!audio_ext::ResetDevice(Dev(device_), attributes.data())) {
    Log::Error("audio: the output could not be reset (ALC error " + std::to_string(alcGetError(Dev(device_))) + ")");
    return false;
  }
  ALCint frequency = 0;
  alcGetIntegerv(Dev(device_), ALC_FREQUENCY, 1, &frequency);
  if (frequency > 0) config.sampleRate = frequency;
  if (kind_ == Kind::Loopback) scratch_.assign(static_cast<size_t>(kChunkFrames * config.channels), 0.0f);
  config_ = config;
  return true;
}

void AudioDevice::Render(double seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (kind_ != Kind::Loopback || !(seconds > 0)) {
    lastPeak_ = 0;
    return;
  }
  renderedSeconds_ += seconds;
  // The target comes from the running total, not from this call alone, so rounding errors don't
  // add up. At 48000 Hz, three calls of 0.00001 s bring the total to 0.48, 0.96 and 1.44 frames,
  // hence targets of 0, 1 and 1.
  const auto target = static_cast<int64_t>(std::llround(renderedSeconds_ * config_.sampleRate));
  if (!mixes_) {
    for (AudioSource* s : sources_) s->AdvanceClock(seconds);
    renderedFrames_ = target;
    lastPeak_ = 0;
    return;
  }
  float peak = 0;
  while (renderedFrames_ < target) {
    const int n = static_cast<int>(std::min<int64_t>(kChunkFrames, target - renderedFrames_));
    audio_ext::RenderSamples(Dev(device_), scratch_.data(), n);
    const auto count = static_cast<size_t>(n * config_.channels);
    for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(scratch_[i]));
    renderedFrames_ += n;
  }
  lastPeak_ = peak;
}

std::function<void()> AudioDevice::OutputStep() {
  return [this] {
    const double dt = static_cast<double>(Time::unscaledDeltaTime());
    Rebalance(dt);
    Render(dt);
  };
}

void AudioDevice::SetMixCeiling(float linear) {
  ceiling_ = linear > 0 ? linear : kDefaultMixCeiling;
  Rebalance(0);
}

void AudioDevice::SetMuted(bool muted) {
  muted_ = muted;
  Rebalance(0);
}

// Takes the worst case, in which the remaining peaks of all sources fall on the same sample. Two
// sources at 0.84 sum to 1.68, so a ceiling of 0.84 gives a target of 0.5. A drop applies at once;
// a rise is spread over time, so 0.05 s adds at most 0.2 to the bus.
void AudioDevice::Rebalance(double dt, const AudioSource* changing, float changingPeak) {
  float sum = 0;
  // The changing source counts with its coming peak in place of its current one, so it isn't added
  // twice.
  for (const AudioSource* s : sources_) sum += s == changing ? changingPeak : s->RemainingPeak();
  const float target = sum > ceiling_ ? ceiling_ / sum : 1.0f;
  if (target < bus_) {
    bus_ = target;
  } else if (dt > 0) {
    bus_ = std::min(target, bus_ + static_cast<float>(dt / kBusRecoverySeconds));
  }
  // bus_ keeps following the sources while muted, so unmuting returns to the level that fits them
  // then.
  const float gain = muted_ ? 0.0f : bus_;
  if (gain != applied_) {
    applied_ = gain;
    alListenerf(AL_GAIN, gain);
  }
}

void AudioDevice::Register(AudioSource* source) { sources_.push_back(source); }

void AudioDevice::Unregister(AudioSource* source) { std::erase(sources_, source); }

void AudioDevice::DetachBuffer(unsigned buffer) {
  for (AudioSource* s : sources_) {
    ALint current = 0;
    // OpenAL refuses to delete a buffer that a source still holds, so each source is asked
    // directly which one it has.
    alGetSourcei(s->source_, AL_BUFFER, &current);
    if (static_cast<unsigned>(current) == buffer) s->DropBuffer();
  }
}

}  // namespace platform
