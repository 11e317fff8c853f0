#pragma once
// A real sound set-up for the sound kit's tests: an OpenAL loopback device, a scene with a
// SoundManager, an asset root in a temporary folder filled with tones of exact lengths, and a
// simulated wall clock. Frame() runs one frame in the player loop's order.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "../platform/audio/AudioTestFiles.h"
#include "HyperCasual/Scripts/SoundChannel.h"
#include "HyperCasual/Scripts/SoundClipCache.h"
#include "HyperCasual/Scripts/SoundManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioAssets.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Clock.h"
#include "platform/scene/Scene.h"

namespace soundtest {

using Morup::SoundManager;
using Channel = SoundManager::Channel;

// Clip names in the test root ("Sounds/<name>.wav").
inline const char* kTones[][2] = {{"Tone05", "0.5"}, {"Tone1", "1"},   {"Tone2", "2"},     {"Tone3", "3"},
                                  {"Long", "10"},    {"Short", "0.01"}, {"A", "1"},         {"B", "1"},
                                  {"C", "1"},        {"D", "1"}};

struct SoundTestWorld : ::testing::Test {
  std::filesystem::path dir = audiotest::FreshDir("sound");
  std::unique_ptr<platform::AudioDevice> device = platform::AudioDevice::OpenLoopback();
  platform::Scene scene;
  SoundManager* manager = nullptr;

  SoundTestWorld() {
    for (auto& tone : kTones) audiotest::WriteTone(dir / "Sounds" / (std::string(tone[0]) + ".wav"), std::stod(tone[1]));
    audiotest::WriteText(dir / "Sounds/NotAudio.json", R"({"name": "NotAudio"})");
    audiotest::WriteText(dir / "Sounds/Broken.wav", "RIFF but nothing after it");
    platform::AssetDatabase::SetRoot(dir);
    platform::RegisterAudioAssets();
    platform::Clock::UseSimulated(1'800'000'000);
  }
  ~SoundTestWorld() override {
    if (manager) manager->Dispose();
    platform::AssetDatabase::Clear();
    platform::Clock::UseReal();
    std::filesystem::remove_all(dir);
  }

  // A started manager on a root object "Sound", rooted at "Sounds".
  SoundManager& Start(int seChannelCount = 4, int clipCacheSize = 32) {
    auto& m = scene.CreateObject("Sound").AddComponent<SoundManager>();
    m.seChannelCount = seChannelCount;
    m.clipCacheSize = clipCacheSize;
    m.assetRootPath = "Sounds";
    m.ManualStart();
    manager = &m;
    return m;
  }

  // One frame: the manager's frame tick, the audio output, then the end of the frame.
  void Frame(float dt) {
    if (manager) manager->ManualUpdate(dt);
    device->Render(static_cast<double>(dt));
    scene.EndOfFrame();
    platform::AssetDatabase::Update();
    platform::Clock::Advance(static_cast<double>(dt));
  }

  // Asks for the clips and runs frames until they have loaded.
  void Loaded(std::initializer_list<const char*> names) {
    for (const char* n : names) manager->Preload(n, false);
    Frame(0.001f);
    Frame(0.001f);
  }
  std::shared_ptr<SoundManager::Clip> ClipOf(const std::string& name) { return manager->Clips()->Load(name, false); }

  Channel& Se(int i) { return *manager->SeChannels()[static_cast<size_t>(i)]; }
  Channel& Bgm(int i) { return *manager->BgmChannels()[static_cast<size_t>(i)]; }

  // A channel's audio source; a disposed channel has none.
  static platform::AudioSource& Src(const Channel& c) {
    platform::AudioSource* s = c.Source();
    if (!s) throw std::logic_error("the channel was disposed");
    return *s;
  }
  // The gain OpenAL holds for a channel's source, and as a level in dB.
  static float Gain(const Channel& c) {
    ALfloat g = -1;
    alGetSourcef(Src(c).NativeHandle(), AL_GAIN, &g);
    return g;
  }
  static float GainDb(const Channel& c) { return 20.0f * std::log10(Gain(c)); }
  static void PokeGain(const Channel& c, float g) { alSourcef(Src(c).NativeHandle(), AL_GAIN, g); }
  static bool SourcePlaying(const Channel& c) { return Src(c).IsPlaying(); }
};

}  // namespace soundtest
