#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/FrameTimes.h"
#include "platform/core/Screen.h"
#include "platform/input/ScriptedPointerSource.h"

namespace platform {

// The file --record writes and --replay reads: the pointer input of a run and everything else the
// run depended on, so a headless replay repeats it exactly (docs/data-format.md):
//   {"format": "bamboo-duel-record", "version": 2, "build": "...", "code": "...", "dataVersion": "...",
//    "seed": 5, "levels": 2, "frames": 0, "screen": {...}, "preferences": {"levelIndex": 0},
//    "frameTimes": [0.0167, ...], "keys": [{"frame": 90, "key": "Escape"}, ...],
//    "pointerEvents": [{"t": 0.5, "id": 0, "phase": "down", "x": 10, "y": 20}, ...]}
// (frameTimes and keys only in a windowed run's record). A version 1 record (before records named
// their code) reads the same, with `code` empty.
// A file with "pointerEvents" alone is a bare pointer script (hand-written strokes): it carries
// input only and the run takes everything else from its command line.
struct RunRecord {
  static constexpr std::string_view kFormat = "bamboo-duel-record";
  static constexpr int kVersion = 2;
  static constexpr int kOldestVersion = 1;  // still read: it lacks "code"
  // A record of a thousand autoplay levels is about 35 MB; a file larger than this is not read.
  static constexpr size_t kMaxBytes = 64u << 20;
  // The refresh rates a recorded display may have had (numerator / denominator), in Hz.
  static constexpr int kMinRefreshHz = 1;
  static constexpr int kMaxRefreshHz = 1000;
  // Keys told to the game before one frame: a person presses a few at most, even in a long frame.
  static constexpr size_t kMaxKeysPerFrame = 16;

  bool complete = false;    // false: a bare pointer script; the fields below up to the events are unset
  std::string build;        // the recording executable's build (BuildVersion())
  std::string code;         // the code it ran (CodeVersion()); empty in a version 1 record
  std::string dataVersion;  // the asset data it ran on (DataVersion())
  uint32_t seed = 0;        // the shared random generator's seed
  int levels = 0;           // --levels of the recording (0: no limit)
  int frames = 0;           // --frames of the recording (0: no limit)
  int screenWidth = ScreenState{}.width, screenHeight = ScreenState{}.height;  // pixels
  RefreshRate refreshRate{};
  // The integer preferences the run started from (the saved level index, ...), by key.
  std::map<std::string, int> preferences;
  std::vector<ScriptedPointerEvent> pointerEvents;  // in time order

  // What a windowed run needs as well (a headless run's frames all last 1 / frame rate and it has
  // no keys, so its record leaves both empty):
  // the unscaled seconds handed to each frame, in order; a replay runs exactly these frames.
  FrameTimes frameTimes;
  // Whether the record has frame times at all: a windowed run of no frames has an empty list and
  // replays as no frames, where a record without the member runs at 1 / frame rate.
  bool hasFrameTimes = false;
  // The keys the game was told of (KeyEvents names, and "focus-lost" / "focus-gained"), each with
  // the number of the frame it came before (1 = the first frame); in frame order, only with frame
  // times, each before one of those frames, at most kMaxKeysPerFrame before one frame.
  struct Key {
    int64_t frame = 0;
    std::string key;
  };
  std::vector<Key> keys;
};

// The pseudo keys a record uses for the window's focus (Application::ReportFocus).
inline constexpr std::string_view kFocusLostKey = "focus-lost";
inline constexpr std::string_view kFocusGainedKey = "focus-gained";
// Tells the game of one key as a record holds it: a focus key goes to the focus listener
// (Application::ReportFocus), any other to KeyEvents::Report. The live window's keys and the
// replayed ones both go through here.
void ReportKey(std::string_view key);
// Tells the game of every recorded key for frame `frame` (ReportKey), from `next` on; `next`
// moves past them.
void ReportRecordedKeys(const RunRecord& record, size_t& next, int64_t frame);

// Reads `text` (named `file` in errors) into `out`, in one pass straight into the record (memory
// about the size of the text; no document is built). False with `error` naming the file, the JSON
// pointer of the field and the reason ("run.rec: /screen/width: expected an integer 1..65535");
// `out` is then unchanged.
bool ParseRunRecord(std::string_view text, const std::string& file, RunRecord& out, std::string& error);
bool LoadRunRecord(const std::string& path, RunRecord& out, std::string& error);

// Whether `key` is one of `known` or a focus key; an empty `known` takes every key.
bool IsKnownRecordKey(std::string_view key, const std::vector<std::string>& known);
// False with `error` naming the file, the key's pointer and the key when a key of `record` is not
// known (IsKnownRecordKey).
bool CheckRecordKeyNames(const RunRecord& record, const std::string& file, const std::vector<std::string>& known,
                         std::string& error);

// The record as readable JSON (members in the order above; a bare script as {"pointerEvents": [...]}).
std::string FormatRunRecord(const RunRecord& record);
// Written through the durable writer (WriteFileDurably, platform/core/Files.h: beside `path`,
// fsynced, renamed over it), so a failed write keeps an old file whole. A `path` that is there and
// is not a regular file is left as it is and refused. False with `error` naming the file and the
// reason.
bool SaveRunRecord(const std::string& path, const RunRecord& record, std::string& error);

}  // namespace platform
