#include "platform/app/web/PageReplay.h"

#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "platform/app/Replay.h"
#include "platform/app/Run.h"
#include "platform/app/RunRecord.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Files.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

RunContext* g_run = nullptr;
std::function<int64_t()> g_framesRun;

// Why the record in `path` cannot be replayed here, or empty.
std::string WhyNotReplayable(const std::string& path, const std::string& name) {
  std::string text, why;
  if (!ReadRegularFile(path, RunRecord::kMaxBytes, text, why)) return name + ": cannot be read: " + why;
  RunRecord record;
  if (!ParseRunRecord(text, name, record, why)) return why;
  if (!record.complete)
    return name + ": holds pointer events only (a pointer script), not a recorded run: nothing says how the run began";
  static const std::vector<std::string> kEveryKey;
  if (!CheckRecordKeyNames(record, name, g_run && g_run->keyNames ? *g_run->keyNames : kEveryKey, why)) return why;
  // Another build or other data plays another duel: the same check as a --replay on the command
  // line, so the page and the desktop refuse the same records with the same words.
  if (!CanReplay(record, name, AssetDatabase::Root(), why)) return why;
  return {};
}

}  // namespace

void PageReplay::Attach(RunContext& context, std::function<int64_t()> framesRun) {
  g_run = &context;
  g_framesRun = std::move(framesRun);
}

void PageReplay::Detach() {
  g_run = nullptr;
  g_framesRun = nullptr;
}

EM_JS(void, bamboo_tell_run_ended, (int status), {
  if (typeof Module['bambooRunEnded'] === 'function') {
    try { Module['bambooRunEnded'](status); } catch (e) { console.error('bambooRunEnded threw: ' + e); }
  }
});

void PageReplay::RunEnded(int status) { bamboo_tell_run_ended(status); }

}  // namespace platform

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* bamboo_replay_record() {
  static std::string text;
  using platform::g_framesRun;
  using platform::g_run;
  text = g_run && g_run->recordSoFar && g_framesRun ? g_run->recordSoFar(g_framesRun()) : std::string();
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* bamboo_replay_check(const char* path, const char* name) {
  static std::string why;
  why = platform::WhyNotReplayable(path ? path : "", name ? name : "the record");
  return why.c_str();
}

EMSCRIPTEN_KEEPALIVE int bamboo_replay_paused() { return platform::Time::timeScale() == 0 ? 1 : 0; }

}  // extern "C"
