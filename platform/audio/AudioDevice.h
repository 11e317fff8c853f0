#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class AudioSource;

// What the output is opened with; read back by Configuration() and given again to Reset().
struct AudioOutputConfig {
  int sampleRate = 48000;  // frames per second
  int channels = 2;        // 1 (mono) or 2 (stereo)
};

// The one audio device of the process (OpenAL Soft) and its context.
//
// Windowed runs open the real output; where none can be opened, one warning is logged and the game
// runs silent on a loopback device. Headless runs and tests open a loopback device
// (ALC_SOFT_loopback), which plays nothing by itself: Render() mixes exactly the time it is given,
// so playback positions advance with the simulated clock, bit-exactly. The player loop renders it
// once per frame (OutputStep()). A headless run that nobody hears opens it unheard (OpenUnheard):
// Render() then mixes nothing and each source moves its own playback clock by the time given
// instead — the game sees sounds start, loop and end as it would, for none of the mixing's cost. Only one device is open at a time; sources and clips made while
// it is open belong to it, and it must outlive them.
//
// In the browser the output is emscripten's OpenAL on Web Audio: there is no loopback device
// (OpenLoopback logs an error and returns nullptr) and Reset() fails; the page's autoplay rules
// decide when the output starts.
class AudioDevice {
 public:
  enum class Kind { Output, Loopback };

  // The real output device, or (one warning) a silent loopback device. nullptr only if even the
  // loopback cannot be opened (error logged).
  static std::unique_ptr<AudioDevice> OpenOutput(const AudioOutputConfig& config = {});
  // A loopback device: output only as far as Render() is called. nullptr with an error logged on
  // failure, or while another device is open.
  static std::unique_ptr<AudioDevice> OpenLoopback(const AudioOutputConfig& config = {});
  // A loopback device that never mixes: sources keep their playback clocks (position, end, loop
  // wrap, pitch) on the time Render() is given, LastPeak() stays 0. Same failures as OpenLoopback.
  static std::unique_ptr<AudioDevice> OpenUnheard(const AudioOutputConfig& config = {});
  // The open device, or nullptr.
  static AudioDevice* Current();

  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  Kind GetKind() const { return kind_; }
  // True when the real output could not be opened and this loopback stands in for it.
  bool IsSilentFallback() const { return fallback_; }
  // False for an unheard loopback (OpenUnheard): its sources run on their own clocks.
  bool Mixes() const { return mixes_; }
  // The configuration the output runs with now.
  AudioOutputConfig Configuration() const { return config_; }

  // Resets the output with `config`: every source is stopped first (looping channels resume by
  // themselves), then the device restarts. Returns false (error logged) when OpenAL refuses.
  bool Reset(const AudioOutputConfig& config);

  // Loopback only (no-op on a real output): mixes `seconds` more of output. Fractions of a sample
  // are carried over, so the total mixed follows the sum of the times given, to the sample. An
  // unheard device counts the same frames and advances its sources' clocks by `seconds`.
  void Render(double seconds);
  // Total output mixed so far, in frames and seconds (loopback).
  int64_t RenderedFrames() const { return renderedFrames_; }
  double RenderedSeconds() const { return renderedSeconds_; }
  // Largest absolute sample value (0..1) of the last Render() call: 0 when nothing was heard.
  float LastPeak() const { return lastPeak_; }

  // A player-loop output step: the headroom rule's recovery, then (loopback) the render of this
  // frame's unscaled time (Time::unscaledDeltaTime).
  std::function<void()> OutputStep();

  // Headroom rule: one bus gain (OpenAL's listener gain) scales every source so that the sum of
  // what the playing sources can still reach (AudioSource::RemainingPeak) stays at or below the
  // ceiling, a linear sample value. Overlapping hits so get quieter together instead of clipping,
  // while a sound alone plays at its own level. The bus drops before a source starts or gets
  // louder, and climbs back over kBusRecoverySeconds as sounds end or decay.
  static constexpr float kDefaultMixCeiling = 0.84f;  // −1.5 dBFS
  static constexpr float kBusRecoverySeconds = 0.25f;  // from 0 back to 1
  float MixCeiling() const { return ceiling_; }
  void SetMixCeiling(float linear);
  float BusGain() const { return bus_; }
  // Recomputes the bus for `dt` seconds of recovery; `changing` (if any) counts with the peak
  // `changingPeak` it is about to reach (a source about to start or to get louder).
  void Rebalance(double dt, const AudioSource* changing = nullptr, float changingPeak = 0);

  // Muting silences the whole output (the bus is held at 0) without touching any source.
  bool Muted() const { return muted_; }
  void SetMuted(bool muted);

 private:
  friend class AudioSource;
  friend class AudioClip;

  AudioDevice(Kind kind, bool fallback, AudioOutputConfig config, void* device, void* context);
  static std::unique_ptr<AudioDevice> Open(Kind kind, bool fallback, const AudioOutputConfig& config);
  static std::unique_ptr<AudioDevice> OpenLoopbackDevice(bool mixes, const AudioOutputConfig& config);

  void Register(AudioSource* source);
  void Unregister(AudioSource* source);
  // Called before an AL buffer is deleted: sources that hold it let it go.
  void DetachBuffer(unsigned buffer);

  Kind kind_;
  bool fallback_;
  bool mixes_ = true;
  AudioOutputConfig config_;
  void* device_;   // ALCdevice*
  void* context_;  // ALCcontext*
  std::vector<AudioSource*> sources_;
  std::vector<float> scratch_;  // one render chunk, allocated once
  int64_t renderedFrames_ = 0;
  double renderedSeconds_ = 0;
  float lastPeak_ = 0;
  float ceiling_ = kDefaultMixCeiling;
  float bus_ = 1;       // the limit's gain, 0..1
  float applied_ = 1;   // the listener gain last written
  bool muted_ = false;
};

}  // namespace platform
