// Frames of the game's analytics work — the reporter in a scene, the player loop, the network step
// at the end of each frame — while the endpoint answers or misbehaves. An event goes out every 10th
// frame (engagement) plus a level start and end every 120, far more often than in play, so that
// sending, failing and refusing all land inside the measured frames. Each iteration is one frame;
// a 1 ms pause between frames (not timed) stands for the rest of the game's frame and lets the
// client's worker run. The counters give the median and the longest frame of the run, and the same
// for the frames that posted an event, the frames that ran completion handlers (failures are
// logged there) and the idle ones that did neither; `reached_server`, `failed` and `refused`
// say what the endpoint made of the run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HyperCasual/CpiTest/Scripts/CpiTestKit.h"
#include "TlsTestServer.h"
#include "platform/app/PlayerLoop.h"
#include "platform/core/AppIdentity.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/Network.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_net::Certificate;
using testing_net::Fault;
using testing_net::TlsTestServer;

enum Mode { kNoEndpoint, kAnswering, kHang, kSlow, kReset, kHttp500, kOtherName, kSelfSigned };

// The log's lines (one per failed event) are still written; only where they land changes, so the
// benchmark's output stays readable.
struct QuietStderr {
  int saved = dup(STDERR_FILENO);
  QuietStderr() {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(null);
  }
  ~QuietStderr() {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
};

void BM_AnalyticsFrame(benchmark::State& state) {
  QuietStderr quiet;
  const auto mode = static_cast<Mode>(state.range(0));
  const Certificate certificate = mode == kOtherName    ? Certificate::OtherName
                                  : mode == kSelfSigned ? Certificate::SelfSigned
                                                        : Certificate::Trusted;
  TlsTestServer server(certificate);
  server.SetFault(mode == kHang ? Fault::Hang : mode == kSlow ? Fault::Drip : mode == kReset ? Fault::Reset : Fault::None);
  server.SetStatus(mode == kHttp500 ? 500 : 200);
  server.SetDripInterval(10ms);  // an answer takes ~1.3 s, beyond the limit below

  const auto dir = std::filesystem::temp_directory_path() / ("bamboo-analytics-bench-" + std::to_string(::getpid()));
  platform::Preferences::Open(dir);
  platform::Preferences::DeleteAll();
  platform::TimeControl::Reset();
  platform::AppIdentity::Set("com.bambooduel.game", "BambooDuel");
  platform::DeploymentSettings settings;
  if (mode != kNoEndpoint) settings.analyticsHost = server.HostPort();
  settings.analyticsApiKey = "made-up-key-for-the-local-test-server-1";
  settings.caFile = server.CaFile();
  platform::HttpClient::Options options;
  // Shorter than the game's, so that timeouts happen inside the run.
  options.connectTimeout = 200ms;
  options.totalTimeout = 400ms;
  options.exitGrace = 0ms;
  platform::Network::Configure(settings, options);

  platform::LogCapture log;
  auto refusals = [&] { return log.CountContaining(platform::LogLevel::Error, "requests already in flight"); };
  platform::HttpClient& client = platform::Network::Client();
  std::vector<double> all, posting, handling, idle;
  {
    platform::Scene scene;
    platform::PlayerLoop loop(scene);
    int beforeUpdate = 0, handled = 0;
    loop.AddEndOfFrameStep([&] { beforeUpdate = client.InFlight(); });
    loop.AddEndOfFrameStep(platform::Network::Update);
    loop.AddEndOfFrameStep([&] { handled = beforeUpdate - client.InFlight(); });
    auto& object = scene.CreateObject("CpiTestKit");
    object.SetActive(false);
    auto& kit = object.AddComponent<Morup::HyperCasual::CpiTestKit>();
    kit.testVersion = 2;
    kit.engagementEventInterval = 10.0f / 60.0f;
    object.SetActive(true);
    // Start-up (first open: the saved record is written and flushed) is not what is measured.
    for (int i = 0; i < 30; ++i) loop.Frame(1.0 / 60.0);

    int frame = 0;
    for (auto _ : state) {
      const int atStart = client.InFlight();
      const int refusedBefore = refusals();
      const auto start = Clock::now();
      if (frame % 120 == 0) kit.OnLevelStart();
      if (frame % 120 == 119) kit.OnLevelEnd(false);
      loop.Frame(1.0 / 60.0);
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      state.SetIterationTime(us * 1e-6);
      const int posted = beforeUpdate - atStart + (refusals() - refusedBefore);
      all.push_back(us);
      (posted > 0 ? posting : handled > 0 ? handling : idle).push_back(us);
      ++frame;
      std::this_thread::sleep_for(1ms);
    }
  }
  auto median = [](std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  auto most = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
  const double allMedian = median(all);
  state.counters["median_us"] = allMedian;
  state.counters["max_us"] = most(all);
  state.counters["frames_over_2x_median"] =
      static_cast<double>(std::count_if(all.begin(), all.end(), [&](double us) { return us > 2 * allMedian; }));
  state.counters["posting_median_us"] = median(posting);
  state.counters["posting_max_us"] = most(posting);
  state.counters["handling_median_us"] = median(handling);
  state.counters["handling_max_us"] = most(handling);
  state.counters["idle_median_us"] = median(idle);
  state.counters["idle_max_us"] = most(idle);
  state.counters["reached_server"] = static_cast<double>(server.Accepted());
  state.counters["failed"] = log.CountContaining(platform::LogLevel::Error, "Error: ");
  state.counters["refused"] = refusals();
  const char* names[] = {"no endpoint", "answering", "hang", "slow", "reset", "HTTP 500", "certificate for another name", "self-signed certificate"};
  state.SetLabel(names[mode]);
  platform::Network::Configure({});
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_AnalyticsFrame)
    ->DenseRange(kNoEndpoint, kSelfSigned)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
