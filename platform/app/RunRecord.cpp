#include "platform/app/RunRecord.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/core/Files.h"
#include "platform/core/JsonNesting.h"
#include "platform/input/KeyEvents.h"

namespace platform {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

const char* PhaseName(PointerPhase p) {
  switch (p) {
    case PointerPhase::Down: return "down";
    case PointerPhase::Move: return "move";
    case PointerPhase::Up: return "up";
    case PointerPhase::Leave: return "leave";
  }
  return "move";
}

bool ParsePhase(const std::string& s, PointerPhase& out) {
  for (PointerPhase p : {PointerPhase::Down, PointerPhase::Move, PointerPhase::Up, PointerPhase::Leave})
    if (s == PhaseName(p)) {
      out = p;
      return true;
    }
  return false;
}

// A member name as a JSON pointer token ('~' and '/' escaped).
std::string PointerToken(std::string_view key) {
  std::string s;
  for (char c : key) s += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  return s;
}

// Reads one object's members, each failure naming the file and the member's JSON pointer.
class Reader {
 public:
  Reader(const std::string& file, std::string& error) : file_(file), error_(error) {}

  bool Fail(const std::string& at, const std::string& reason) {
    error_ = file_ + ": " + at + ": " + reason;
    return false;
  }
  // An integer lo..hi (an unsigned one is compared as unsigned, so 2^64-1 is not -1).
  // `what` replaces "an integer lo..hi" in the error.
  bool Integer(const Json& object, const std::string& at, const std::string& key, int64_t lo, int64_t hi, int64_t& out,
               const char* what = nullptr) {
    const std::string where = at + "/" + PointerToken(key);
    const std::string range =
        "expected " + (what ? std::string(what) : "an integer " + std::to_string(lo) + ".." + std::to_string(hi));
    auto it = object.find(key);
    if (it == object.end()) return Fail(where, range);
    if (it->is_number_unsigned()) {
      const uint64_t u = it->get<uint64_t>();
      if (u > static_cast<uint64_t>(hi)) return Fail(where, range);
      out = static_cast<int64_t>(u);
    } else if (it->is_number_integer()) {
      out = it->get<int64_t>();
    } else {
      return Fail(where, range);
    }
    return out >= lo && out <= hi ? true : Fail(where, range);
  }
  bool Int(const Json& object, const std::string& at, const std::string& key, int64_t lo, int64_t hi, int& out) {
    int64_t v = 0;
    if (!Integer(object, at, key, lo, hi, v)) return false;
    out = static_cast<int>(v);
    return true;
  }
  // A missing member and one of the wrong kind read the same: "<at>/<key>: expected <what>".
  bool Expected(const std::string& at, const std::string& key, const char* what) {
    return Fail(at + "/" + PointerToken(key), std::string("expected ") + what);
  }
  bool String(const Json& object, const std::string& at, const std::string& key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return Expected(at, key, "a string");
    out = it->get<std::string>();
    return true;
  }
  // A finite number, within the float range when `asFloat` (so the cast to float is defined).
  bool Number(const Json& object, const std::string& at, const std::string& key, bool asFloat, double& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return Expected(at, key, "a finite number");
    out = it->get<double>();
    const bool finite = std::isfinite(out) && (!asFloat || std::fabs(out) <= std::numeric_limits<float>::max());
    return finite ? true : Expected(at, key, "a finite number");
  }
  const Json* Object(const Json& object, const std::string& at, const std::string& key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_object()) {
      Expected(at, key, "an object");
      return nullptr;
    }
    return &*it;
  }

 private:
  const std::string& file_;
  std::string& error_;
};

bool ReadEvents(const Json& doc, Reader& r, std::vector<ScriptedPointerEvent>& out) {
  auto it = doc.find("pointerEvents");
  if (it == doc.end() || !it->is_array()) return r.Fail("/pointerEvents", "expected an array");
  const Json& list = *it;
  out.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& item = list[i];
    const std::string at = "/pointerEvents/" + std::to_string(i);
    if (!item.is_object()) return r.Fail(at, "expected an object");
    ScriptedPointerEvent e;
    double x = 0, y = 0;
    int64_t id = 0;
    if (!r.Number(item, at, "t", false, e.time) || !r.Number(item, at, "x", true, x) ||
        !r.Number(item, at, "y", true, y))
      return false;
    if (!r.Integer(item, at, "id", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), id,
                   "a 32-bit integer"))
      return false;
    auto phase = item.find("phase");
    if (phase == item.end() || !phase->is_string() || !ParsePhase(phase->get<std::string>(), e.phase))
      return r.Fail(at + "/phase", "expected \"down\", \"move\", \"up\" or \"leave\"");
    e.pointerId = static_cast<int32_t>(id);
    e.position = {static_cast<float>(x), static_cast<float>(y)};
    if (!out.empty() && e.time < out.back().time) return r.Fail(at + "/t", "events must be in time order");
    out.push_back(e);
  }
  return true;
}

// frameTimes and keys, both optional (a headless record has neither).
bool ReadWindowed(const Json& doc, Reader& r, RunRecord& out) {
  if (auto it = doc.find("frameTimes"); it != doc.end()) {
    if (!it->is_array()) return r.Fail("/frameTimes", "expected an array");
    out.frameTimes.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& t = (*it)[i];
      const double seconds = t.is_number() ? t.get<double>() : -1;
      if (!(seconds >= 0 && seconds <= 1))
        return r.Fail("/frameTimes/" + std::to_string(i), "expected seconds 0..1");
      out.frameTimes.push_back(seconds);
    }
  }
  if (auto it = doc.find("keys"); it != doc.end()) {
    if (!it->is_array()) return r.Fail("/keys", "expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& item = (*it)[i];
      const std::string at = "/keys/" + std::to_string(i);
      if (!item.is_object()) return r.Fail(at, "expected an object");
      RunRecord::Key k;
      if (!r.Integer(item, at, "frame", 1, std::numeric_limits<int64_t>::max(), k.frame) ||
          !r.String(item, at, "key", k.key))
        return false;
      if (!out.keys.empty() && k.frame < out.keys.back().frame) return r.Fail(at + "/frame", "keys must be in frame order");
      out.keys.push_back(std::move(k));
    }
  }
  return true;
}

bool ReadHeader(const Json& doc, Reader& r, RunRecord& out) {
  std::string format;
  if (!r.String(doc, "", "format", format)) return false;
  if (format != RunRecord::kFormat) return r.Fail("/format", "expected \"" + std::string(RunRecord::kFormat) + "\"");
  int version = 0;
  if (!r.Int(doc, "", "version", 1, std::numeric_limits<int>::max(), version)) return false;
  if (version != RunRecord::kVersion)
    return r.Fail("/version", "version " + std::to_string(version) + " is not supported (this build reads " +
                                  std::to_string(RunRecord::kVersion) + ")");
  int64_t seed = 0;
  constexpr int64_t kIntMax = std::numeric_limits<int>::max();
  if (!r.String(doc, "", "build", out.build) || !r.String(doc, "", "dataVersion", out.dataVersion) ||
      !r.Integer(doc, "", "seed", 0, std::numeric_limits<uint32_t>::max(), seed) ||
      !r.Int(doc, "", "levels", 0, kIntMax, out.levels) || !r.Int(doc, "", "frames", 0, kIntMax, out.frames))
    return false;
  out.seed = static_cast<uint32_t>(seed);

  const Json* screen = r.Object(doc, "", "screen");
  if (!screen || !r.Int(*screen, "/screen", "width", 1, 65535, out.screenWidth) ||
      !r.Int(*screen, "/screen", "height", 1, 65535, out.screenHeight))
    return false;
  const Json* rate = r.Object(*screen, "/screen", "refreshRate");
  int64_t numerator = 0, denominator = 0;
  constexpr int64_t kU32Max = std::numeric_limits<uint32_t>::max();
  if (!rate || !r.Integer(*rate, "/screen/refreshRate", "numerator", 0, kU32Max, numerator) ||
      !r.Integer(*rate, "/screen/refreshRate", "denominator", 0, kU32Max, denominator))
    return false;
  out.refreshRate = {static_cast<uint32_t>(numerator), static_cast<uint32_t>(denominator)};
  // A frame rate the display could have: one far off would make the replay's frames endless or
  // empty. A zero denominator is a display that reported none.
  if (denominator != 0) {
    const double hz = static_cast<double>(numerator) / static_cast<double>(denominator);
    if (!(hz >= RunRecord::kMinRefreshHz && hz <= RunRecord::kMaxRefreshHz)) {
      char text[64];
      std::snprintf(text, sizeof text, "%g", hz);
      return r.Fail("/screen/refreshRate", "expected " + std::to_string(RunRecord::kMinRefreshHz) + " .. " +
                                               std::to_string(RunRecord::kMaxRefreshHz) + " Hz, got " + text);
    }
  }

  const Json* prefs = r.Object(doc, "", "preferences");
  if (!prefs) return false;
  for (const auto& [key, value] : prefs->items()) {
    int v = 0;
    if (!r.Int(*prefs, "/preferences", key, std::numeric_limits<int>::min(), kIntMax, v)) return false;
    out.preferences[key] = v;
  }
  return ReadWindowed(doc, r, out);
}

}  // namespace

bool ParseRunRecord(std::string_view text, const std::string& file, RunRecord& out, std::string& error) {
  if (std::string pointer, reason; !CheckJsonNesting(text, pointer, reason)) {
    error = file + ": " + pointer + ": " + reason;
    return false;
  }
  Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    error = file + ": not valid JSON";
    return false;
  }
  Reader r(file, error);
  if (!doc.is_object()) return r.Fail("/pointerEvents", "expected an array");
  RunRecord record;
  record.complete = doc.contains("format");
  if (record.complete && !ReadHeader(doc, r, record)) return false;
  if (!ReadEvents(doc, r, record.pointerEvents)) return false;
  out = std::move(record);
  return true;
}

void ReportKey(std::string_view key) {
  if (key == kFocusLostKey)
    Application::ReportFocus(false);
  else if (key == kFocusGainedKey)
    Application::ReportFocus(true);
  else
    KeyEvents::Report(key);
}

void ReportRecordedKeys(const RunRecord& record, size_t& next, int64_t frame) {
  for (; next < record.keys.size() && record.keys[next].frame <= frame; ++next) ReportKey(record.keys[next].key);
}

bool LoadRunRecord(const std::string& path, RunRecord& out, std::string& error) {
  std::string text, why;
  if (!ReadRegularFile(path, RunRecord::kMaxBytes, text, why)) {
    error = path + ": cannot be read: " + why;
    return false;
  }
  return ParseRunRecord(text, path, out, error);
}

std::string FormatRunRecord(const RunRecord& record) {
  const auto dump = [](const OrderedJson& j) { return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace); };
  OrderedJson header = OrderedJson::object();
  if (record.complete) {
    header["format"] = RunRecord::kFormat;
    header["version"] = RunRecord::kVersion;
    header["build"] = record.build;
    header["dataVersion"] = record.dataVersion;
    header["seed"] = record.seed;
    header["levels"] = record.levels;
    header["frames"] = record.frames;
    header["screen"] = {{"width", record.screenWidth},
                        {"height", record.screenHeight},
                        {"refreshRate",
                         {{"numerator", record.refreshRate.numerator}, {"denominator", record.refreshRate.denominator}}}};
    OrderedJson prefs = OrderedJson::object();
    for (const auto& [key, value] : record.preferences) prefs[key] = value;
    header["preferences"] = prefs;
    if (!record.frameTimes.empty()) header["frameTimes"] = record.frameTimes;
    if (!record.keys.empty()) {
      OrderedJson keys = OrderedJson::array();
      for (const RunRecord::Key& k : record.keys) keys.push_back({{"frame", k.frame}, {"key", k.key}});
      header["keys"] = keys;
    }
  }
  // One member, and one pointer event, per line: readable and still diffable for long runs.
  std::string text = "{\n";
  for (const auto& [key, value] : header.items()) {
    text += ' ';
    text += dump(key);
    text += ": ";
    text += dump(value);
    text += ",\n";
  }
  text += " \"pointerEvents\": [";
  for (size_t i = 0; i < record.pointerEvents.size(); ++i) {
    const ScriptedPointerEvent& e = record.pointerEvents[i];
    OrderedJson j;
    j["t"] = e.time;
    j["id"] = e.pointerId;
    j["phase"] = PhaseName(e.phase);
    j["x"] = e.position.x;
    j["y"] = e.position.y;
    text += (i ? ",\n  " : "\n  ") + dump(j);
  }
  text += record.pointerEvents.empty() ? "]\n}\n" : "\n ]\n}\n";
  return text;
}

bool SaveRunRecord(const std::string& path, const RunRecord& record, std::string& error) {
  std::string why;
  if (WriteFileDurably(path, FormatRunRecord(record), why)) return true;
  error = path + ": cannot be saved: " + why;
  return false;
}

}  // namespace platform
