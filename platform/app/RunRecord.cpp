#include "platform/app/RunRecord.h"

#include <sys/stat.h>

#include <algorithm>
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

// One pointer event, read from its (shallow) object; false with the error set.
bool ReadEvent(const Json& item, const std::string& at, Reader& r, ScriptedPointerEvent& e) {
  double x = 0, y = 0;
  int64_t id = 0;
  if (!r.Number(item, at, "t", false, e.time) || !r.Number(item, at, "x", true, x) || !r.Number(item, at, "y", true, y))
    return false;
  if (!r.Integer(item, at, "id", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), id,
                 "a 32-bit integer"))
    return false;
  auto phase = item.find("phase");
  if (phase == item.end() || !phase->is_string() || !ParsePhase(phase->get<std::string>(), e.phase))
    return r.Fail(at + "/phase", "expected \"down\", \"move\", \"up\" or \"leave\"");
  e.pointerId = static_cast<int32_t>(id);
  e.position = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

bool ReadHeader(const Json& doc, Reader& r, RunRecord& out) {
  std::string format;
  if (!r.String(doc, "", "format", format)) return false;
  if (format != RunRecord::kFormat) return r.Fail("/format", "expected \"" + std::string(RunRecord::kFormat) + "\"");
  int version = 0;
  if (!r.Int(doc, "", "version", 1, std::numeric_limits<int>::max(), version)) return false;
  if (version < RunRecord::kOldestVersion || version > RunRecord::kVersion)
    return r.Fail("/version", "version " + std::to_string(version) + " is not supported (this build reads " +
                                  std::to_string(RunRecord::kOldestVersion) + " to " +
                                  std::to_string(RunRecord::kVersion) + ")");
  if (version >= 2 && !r.String(doc, "", "code", out.code)) return false;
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
  return true;
}


// Keys belong to the frames they came before: a replay runs exactly the recorded frames, so a key
// beyond them (or keys with no frames at all, which would pause a replay that then never ends)
// cannot be what a window recorded. Checked here for keys written before their frame times.
bool CheckKeyFrames(const RunRecord& record, Reader& r) {
  const auto frames = static_cast<int64_t>(record.frameTimes.size());
  for (size_t i = 0; i < record.keys.size(); ++i)
    if (record.keys[i].frame > frames)
      return r.Fail("/keys/" + std::to_string(i) + "/frame", "expected a frame 1.." + std::to_string(frames) +
                                                               " of /frameTimes, got " +
                                                               std::to_string(record.keys[i].frame));
  return true;
}

// Reads a record in one pass without building the document (a parsed document takes 8 to 18 times
// the text): the header's members are kept as a shallow copy, anything the reader never looks at
// (an unknown member, what lies below the header's known depth) is passed over unkept, and the
// three long lists are checked item by item straight into the record's vectors. The first fault of
// each part is kept and reported in the order the parts are checked: header, frame times, keys,
// pointer events.
class RecordSax {
 public:
  explicit RecordSax(const std::string& file)
      : file_(file), frames_(file, framesError_), keys_(file, keysError_), events_(file, eventsError_) {}

  // nlohmann::json_sax; every call but parse_error goes on, so a syntax fault anywhere wins.
  bool null() { return Scalar(Json(nullptr)); }
  bool boolean(bool v) { return Scalar(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Scalar(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Scalar(Json(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Number(v); }
  bool string(Json::string_t& v) { return Scalar(Json(std::move(v))); }
  bool binary(Json::binary_t&) { return Scalar(Json(nullptr)); }
  bool start_object(std::size_t) { return Open(false); }
  bool start_array(std::size_t) { return Open(true); }
  bool key(Json::string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  // After a parse without syntax faults: the record, or false with `error` set.
  bool Finish(RunRecord& out, std::string& error) {
    Reader r(file_, error);
    if (!rootIsObject_) return r.Fail("/pointerEvents", "expected an array");
    if (record_.complete) {
      if (!overflow_.empty())
        return r.Fail(overflow_, "expected at most " + std::to_string(kMaxShallowMembers) + " members");
      if (!ReadHeader(header_, r, record_)) return false;
      if (!framesError_.empty()) {
        error = framesError_;
        return false;
      }
      if (!record_.hasFrameTimes && (!record_.keys.empty() || !keysError_.empty()))
        return r.Fail("/keys", "keys need the frames they came before, and /frameTimes is missing");
      if (!keysError_.empty()) {
        error = keysError_;
        return false;
      }
      if (!CheckKeyFrames(record_, r)) return false;
    } else {
      // A bare pointer script carries input only.
      record_.frameTimes = {};
      record_.keys = {};
      record_.hasFrameTimes = false;
    }
    if (!sawEvents_) return r.Fail("/pointerEvents", "expected an array");
    if (!eventsError_.empty()) {
      error = eventsError_;
      return false;
    }
    out = std::move(record_);
    return true;
  }

 private:
  // A shallow object or array holds at most this many values (the preferences, the screen).
  static constexpr size_t kMaxShallowMembers = 256;
  enum class In { Root, Shallow, Skip, Frames, Keys, KeyItem, Events, EventItem };
  struct Level {
    In in;
    Json* into = nullptr;  // Shallow, KeyItem, EventItem: where the values go
    size_t count = 0;      // arrays: the items so far
    int depth = 0;         // Shallow: 1 for a member of the root
    std::string at{};      // Shallow: its JSON pointer
  };

  std::string ItemAt(const char* list) const { return std::string(list) + "/" + std::to_string(stack_.back().count); }

  // Where a value goes, by the container it is in. An array or object arrives as an empty
  // placeholder of its kind (`container`), its contents following.
  bool Scalar(Json&& v) { return Put(std::move(v), false, false); }
  bool Number(double v) { return Put(Json(v), false, false); }
  bool Open(bool array) { return Put(array ? Json::array() : Json::object(), true, array); }

  bool Put(Json&& v, bool container, bool array) {
    if (stack_.empty()) {  // the document itself
      rootIsObject_ = container && !array;
      stack_.push_back({rootIsObject_ ? In::Root : In::Skip});
      return true;
    }
    Level& l = stack_.back();
    switch (l.in) {
      case In::Skip:
        if (container) stack_.push_back({In::Skip});
        return true;
      case In::Root: return PutInRoot(std::move(v), container, array);
      case In::Shallow: return PutShallow(l, std::move(v), container);
      case In::Frames: {
        const size_t i = l.count++;
        if (framesError_.empty()) {
          const double seconds = v.is_number() ? v.get<double>() : -1;
          if (!(seconds >= 0 && seconds <= 1))
            frames_.Fail("/frameTimes/" + std::to_string(i), "expected seconds 0..1");
          else
            record_.frameTimes.push_back(seconds);
        }
        if (container) stack_.push_back({In::Skip});
        return true;
      }
      case In::Keys:
      case In::Events: {
        const bool keys = l.in == In::Keys;
        const char* list = keys ? "/keys" : "/pointerEvents";
        std::string& fault = keys ? keysError_ : eventsError_;
        if (container && !array) {
          item_ = Json::object();
          stack_.push_back({keys ? In::KeyItem : In::EventItem, &item_});
          return true;
        }
        if (fault.empty()) (keys ? keys_ : events_).Fail(ItemAt(list), "expected an object");
        ++l.count;
        if (container) stack_.push_back({In::Skip});
        return true;
      }
      case In::KeyItem:
      case In::EventItem:
        (*l.into)[key_] = std::move(v);  // a container stays an empty placeholder: the wrong kind
        if (container) stack_.push_back({In::Skip});
        return true;
    }
    return true;
  }

  bool PutInRoot(Json&& v, bool container, bool array) {
    if (key_ == "frameTimes" || key_ == "keys" || key_ == "pointerEvents") {
      // The last of a repeated member counts, as in a parsed document.
      const bool frames = key_ == "frameTimes", keys = key_ == "keys";
      std::string& fault = frames ? framesError_ : keys ? keysError_ : eventsError_;
      fault.clear();
      if (frames) {
        record_.frameTimes.clear();
        record_.hasFrameTimes = array;
        framesClosed_ = false;
      } else if (keys) {
        record_.keys.clear();
        keyRun_ = 0;
      } else {
        record_.pointerEvents.clear();
        sawEvents_ = array;
      }
      if (array) {
        stack_.push_back({frames ? In::Frames : keys ? In::Keys : In::Events});
        return true;
      }
      (frames ? frames_ : keys ? keys_ : events_).Fail("/" + key_, "expected an array");
      if (container) stack_.push_back({In::Skip});
      return true;
    }
    if (key_ == "format") record_.complete = true;
    static const char* const kHeader[] = {"format", "version", "build",  "code",       "dataVersion",
                                          "seed",   "levels",  "frames", "screen",     "preferences"};
    const bool known = std::find_if(std::begin(kHeader), std::end(kHeader), [&](const char* k) { return key_ == k; }) !=
                       std::end(kHeader);
    if (!known) {  // unknown members are ignored, however large
      if (container) stack_.push_back({In::Skip});
      return true;
    }
    Json& slot = header_[key_] = std::move(v);
    if (container) stack_.push_back({In::Shallow, &slot, 0, 1, "/" + PointerToken(key_)});
    return true;
  }

  // The header's objects are read two levels below the root (screen/refreshRate/numerator); a
  // container deeper than that is kept empty, which reads as the wrong kind.
  bool PutShallow(Level& l, Json&& v, bool container) {
    const std::string name = l.into->is_array() ? std::to_string(l.count) : key_;
    if (l.count++ >= kMaxShallowMembers) {
      if (overflow_.empty()) overflow_ = l.at;
      if (container) stack_.push_back({In::Skip});
      return true;
    }
    Json& slot = l.into->is_array() ? (l.into->push_back(std::move(v)), l.into->back()) : ((*l.into)[name] = std::move(v));
    if (container) {
      if (l.depth < 2)
        stack_.push_back({In::Shallow, &slot, 0, l.depth + 1, l.at + "/" + PointerToken(name)});
      else
        stack_.push_back({In::Skip});
    }
    return true;
  }

  bool Close() {
    const Level l = std::move(stack_.back());
    stack_.pop_back();
    if (l.in == In::KeyItem && keysError_.empty()) {
      const std::string at = ItemAt("/keys");
      RunRecord::Key k;
      if (keys_.Integer(item_, at, "frame", 1, std::numeric_limits<int64_t>::max(), k.frame) &&
          keys_.String(item_, at, "key", k.key)) {
        // The bounds that need no later member are checked as the keys come, so a flood of keys
        // is refused before it is kept (the frames are known here when they came first, as
        // written).
        const int64_t last = record_.keys.empty() ? 0 : record_.keys.back().frame;
        keyRun_ = k.frame == last ? keyRun_ + 1 : 1;
        const auto frames = static_cast<int64_t>(record_.frameTimes.size());
        if (k.frame < last)
          keys_.Fail(at + "/frame", "keys must be in frame order");
        else if (framesClosed_ && framesError_.empty() && k.frame > frames)
          keys_.Fail(at + "/frame", "expected a frame 1.." + std::to_string(frames) + " of /frameTimes, got " +
                                        std::to_string(k.frame));
        else if (keyRun_ > RunRecord::kMaxKeysPerFrame)
          keys_.Fail(at, "more than " + std::to_string(RunRecord::kMaxKeysPerFrame) + " keys before frame " +
                             std::to_string(k.frame));
        else
          record_.keys.push_back(std::move(k));
      }
    } else if (l.in == In::EventItem && eventsError_.empty()) {
      const std::string at = ItemAt("/pointerEvents");
      ScriptedPointerEvent e;
      if (ReadEvent(item_, at, events_, e)) {
        if (!record_.pointerEvents.empty() && e.time < record_.pointerEvents.back().time)
          events_.Fail(at + "/t", "events must be in time order");
        else
          record_.pointerEvents.push_back(e);
      }
    }
    if (l.in == In::KeyItem || l.in == In::EventItem) ++stack_.back().count;
    if (l.in == In::Frames) framesClosed_ = true;
    return true;
  }

  const std::string& file_;
  std::string framesError_, keysError_, eventsError_;
  Reader frames_, keys_, events_;  // each keeps its part's first fault
  std::vector<Level> stack_;
  std::string key_;
  Json header_ = Json::object();
  Json item_;
  std::string overflow_;  // the first shallow container with too many members
  bool rootIsObject_ = false;
  bool framesClosed_ = false;  // the frame times are all read
  size_t keyRun_ = 0;          // keys so far before the last key's frame
  bool sawEvents_ = false;
  RunRecord record_;
};

}  // namespace

bool ParseRunRecord(std::string_view text, const std::string& file, RunRecord& out, std::string& error) {
  if (std::string pointer, reason; !CheckJsonNesting(text, pointer, reason)) {
    error = file + ": " + pointer + ": " + reason;
    return false;
  }
  RecordSax sax(file);
  if (!Json::sax_parse(text.begin(), text.end(), &sax)) {
    error = file + ": not valid JSON";
    return false;
  }
  return sax.Finish(out, error);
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

bool IsKnownRecordKey(std::string_view key, const std::vector<std::string>& known) {
  return known.empty() || key == kFocusLostKey || key == kFocusGainedKey ||
         std::find(known.begin(), known.end(), key) != known.end();
}

bool CheckRecordKeyNames(const RunRecord& record, const std::string& file, const std::vector<std::string>& known,
                         std::string& error) {
  for (size_t i = 0; i < record.keys.size(); ++i) {
    if (IsKnownRecordKey(record.keys[i].key, known)) continue;
    std::string names;
    for (const std::string& k : known) names += "\"" + k + "\", ";
    error = file + ": /keys/" + std::to_string(i) + "/key: unknown key " + OrderedJson(record.keys[i].key).dump(-1, ' ', false, OrderedJson::error_handler_t::replace) +
            " (expected " + names + "\"" + std::string(kFocusLostKey) + "\" or \"" + std::string(kFocusGainedKey) + "\")";
    return false;
  }
  return true;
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
    header["code"] = record.code;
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
    if (record.hasFrameTimes || !record.frameTimes.empty()) {
      OrderedJson times = OrderedJson::array();
      for (double seconds : record.frameTimes) times.push_back(seconds);
      header["frameTimes"] = std::move(times);
    }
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
  // Checked again at the end of the run: what was put there meanwhile (a FIFO, a device, a link)
  // is left as it is, not renamed over.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = path + ": not a regular file; the record is not written";
    return false;
  }
  std::string why;
  if (WriteFileDurably(path, FormatRunRecord(record), why)) return true;
  error = path + ": cannot be saved: " + why;
  return false;
}

}  // namespace platform
