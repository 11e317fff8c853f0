#pragma once
#include <cstdint>
#include <memory>

#include "platform/scene/Component.h"

namespace platform {

class AudioClip;

// Plays one clip at a time on one OpenAL source, as 2D sound (no distance attenuation).
//
// The source does not keep its clip alive: clips belong to the asset layer, and a clip that is
// unloaded leaves its sources stopped and without a clip. Without an open AudioDevice every setting
// is kept but nothing plays (IsPlaying() stays false). On an unheard device (AudioDevice::Mixes()
// false) the source plays on its own clock, moved by the device's Render(): the same start, pitch,
// loop wrap and end as the mixer gives, without OpenAL playing anything.
class AudioSource : public Component {
 public:
  static constexpr const char* kTypeName = "AudioSource";

  AudioSource();
  ~AudioSource() override;

  // Setting a clip stops the source.
  void SetClip(const std::shared_ptr<AudioClip>& clip);
  std::shared_ptr<AudioClip> Clip() const { return clip_.lock(); }

  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  // Playback speed factor: 1 = unchanged, 2 = an octave up. Negative values are taken as 0.
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);
  // Linear gain: 1 = full level (0 dB), 0.1 = −20 dB. Read back from OpenAL.
  float Volume() const;
  void SetVolume(float gain);
  // Playback position in seconds of the clip. Written while stopped, it applies at the next Play().
  float Time() const;
  void SetTime(float seconds);

  bool IsPlaying() const;
  // Starts the clip from the position last written (0 after a stop); restarts a playing source.
  void Play();
  // Stops and rewinds to 0.
  void Stop();
  // Play() calls that started a clip on a device, by every source since the process started.
  static int64_t PlaysStarted();

  // What this source can still put out: gain × the clip's peak from the playing position on (the
  // whole clip's when looping); 0 when it is not playing. Read by the device's headroom rule.
  float RemainingPeak() const;

  // The OpenAL source name (0 without a device), for tests that read OpenAL state directly.
  unsigned NativeHandle() const { return source_; }

 private:
  friend class AudioDevice;
  void ReleaseNative();  // the device is closing
  void DropBuffer();     // the clip's buffer is being freed
  void AdvanceClock(double seconds);  // an unheard device rendered `seconds`
  void StopClock();

  bool clocked_ = false;    // on an unheard device: the three below stand in for OpenAL's playback
  bool clockPlaying_ = false;
  double clockTime_ = 0;    // seconds into the clip while playing
  double clockStart_ = 0;   // where the next Play() starts (SetTime while stopped)

  unsigned source_ = 0;
  std::weak_ptr<AudioClip> clip_;
  bool loop_ = false;
  float pitch_ = 1;
  float gain_ = 1;
};

}  // namespace platform
