// SoundManager::ManualUpdate in steady state: 4 effect and 2 music channels busy, 32 cached clips.
// Reports time per call and heap allocations per call (counted by the replaced operator new below).
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HyperCasual/Scripts/SoundChannel.h"
#include "HyperCasual/Scripts/SoundClipCache.h"
#include "HyperCasual/Scripts/SoundManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioAssets.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "bench/AllocCounter.h"
#include "platform/scene/Scene.h"


namespace {

void WriteTone(const std::filesystem::path& file, double seconds) {
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
  std::vector<short> samples(static_cast<size_t>(seconds * 22050), 1000);
  sf_writef_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(f);
}

// state.range(0): 1 = each iteration also renders the frame's audio, 0 = the frame tick alone.
void BM_SoundManagerUpdate(benchmark::State& state) {
  const bool render = state.range(0) != 0;
  const auto dir = std::filesystem::temp_directory_path() / ("bamboo-sound-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Sounds");
  for (int i = 0; i < 32; ++i) WriteTone(dir / "Sounds" / ("clip" + std::to_string(i) + ".wav"), i < 6 ? 5.0 : 0.2);
  platform::AssetDatabase::SetRoot(dir);
  platform::RegisterAudioAssets();
  {
    auto device = platform::AudioDevice::OpenLoopback();
    platform::Scene scene;
    auto& manager = scene.CreateObject("Sound").AddComponent<Morup::SoundManager>();
    manager.assetRootPath = "Sounds";
    manager.ManualStart();
    for (int i = 0; i < 32; ++i) manager.Preload("clip" + std::to_string(i), false);
    platform::AssetDatabase::Update();
    manager.ManualUpdate(0.016f);
    for (int i = 0; i < 4; ++i) manager.PlaySe("clip" + std::to_string(i), -3, /*loop=*/true);
    manager.PlayBgm("clip4");
    manager.PlayBgm("clip5", 0, true, 1e6f, 0, 1e6f);  // the old piece fades out for ever: both busy
    manager.FadeMasterVolume(-10, 1e6f);                // gains change every tick
    for (int i = 0; i < 10; ++i) manager.ManualUpdate(0.016f);

    const long long before = AllocationCount();
    for (auto _ : state) {
      manager.ManualUpdate(0.016f);
      if (render) device->Render(0.016);
    }
    const long long allocations = AllocationCount() - before;
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    // Shows the counter works: setting up the scene, clips and channels does allocate.
    state.counters["allocs_before_loop"] = static_cast<double>(before);
    state.counters["busy_channels"] = 0;
    for (const auto& c : manager.SeChannels()) state.counters["busy_channels"] += c->Busy() ? 1 : 0;
    for (const auto& c : manager.BgmChannels()) state.counters["busy_channels"] += c->Busy() ? 1 : 0;
    state.counters["cached_clips"] = manager.Clips()->Count();
    manager.Dispose();
    platform::AssetDatabase::Clear();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SoundManagerUpdate)->ArgName("render")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
