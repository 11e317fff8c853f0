// The recorded-input file (--record / --replay): the fuzz bytes are a file read by LoadRunRecord, as
// a replay's start-up reads it. A refused file must say which file and why; an accepted one must
// write out and read back to the same record, and its text must then be a fixed point.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/app/RunRecord.h"
#include "tests/fuzz/FuzzSupport.h"

using platform::RunRecord;

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSame(const RunRecord& a, const RunRecord& b) {
  if (a.complete != b.complete || a.build != b.build || a.dataVersion != b.dataVersion || a.seed != b.seed ||
      a.levels != b.levels || a.frames != b.frames || a.screenWidth != b.screenWidth ||
      a.screenHeight != b.screenHeight || a.refreshRate.numerator != b.refreshRate.numerator ||
      a.refreshRate.denominator != b.refreshRate.denominator || a.preferences != b.preferences ||
      a.hasFrameTimes != b.hasFrameTimes)
    fuzz::Fail("the header read back differs");
  if (a.pointerEvents.size() != b.pointerEvents.size()) fuzz::Fail("the event count read back differs");
  for (size_t i = 0; i < a.pointerEvents.size(); ++i) {
    const auto& e = a.pointerEvents[i];
    const auto& f = b.pointerEvents[i];
    if (!SameBits(e.time, f.time) || e.pointerId != f.pointerId || e.phase != f.phase ||
        !SameBits(e.position.x, f.position.x) || !SameBits(e.position.y, f.position.y))
      fuzz::Fail("an event read back differs");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = fuzz::ScratchDir() / "run.rec";
  fuzz::WriteFile(file, data, size);
  RunRecord record;
  record.seed = 12345;  // a refused file must leave this alone
  std::string error;
  if (!platform::LoadRunRecord(file.string(), record, error)) {
    if (error.rfind(file.string() + ": ", 0) != 0) fuzz::Fail("a refusal that does not name the file: " + error);
    if (error.size() <= file.string().size() + 2) fuzz::Fail("a refusal without a reason");
    if (record.seed != 12345 || !record.pointerEvents.empty()) fuzz::Fail("a refused file changed the record");
    return 0;
  }
  for (size_t i = 1; i < record.pointerEvents.size(); ++i)
    if (record.pointerEvents[i].time < record.pointerEvents[i - 1].time) fuzz::Fail("events out of time order");
  for (const auto& e : record.pointerEvents)
    if (!std::isfinite(e.time) || !std::isfinite(e.position.x) || !std::isfinite(e.position.y))
      fuzz::Fail("an accepted event that is not finite");

  const std::string text = platform::FormatRunRecord(record);
  RunRecord again;
  if (!platform::ParseRunRecord(text, "written", again, error)) fuzz::Fail("a written record is refused: " + error);
  ExpectSame(record, again);
  if (platform::FormatRunRecord(again) != text) fuzz::Fail("writing the record read back gives other text");
  return 0;
}
