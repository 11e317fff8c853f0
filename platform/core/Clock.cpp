/*
 * Tells the time from one of two sources, picked by g_simulated: the system clock, or
 * g_simSeconds, which stands still until Advance or SetSimulatedTime moves it. Both go through
 * FromUnix, which splits Unix seconds into calendar fields.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace platform {
namespace {

bool g_simulated = false;
double g_simSeconds = 0.0;

DateTime FromUnix(double seconds, bool local) {
  auto whole = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (local) {
    localtime_r(&whole, &tm);
  } else {
    gmtime_r(&whole, &tm);
  }
  DateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  // The part cut off by the whole-second cast: 12.75 gives second 12 and millisecond 750.
  d.millisecond = static_cast<int>((seconds - static_cast<double>(whole)) * 1000.0);
  d.unixSeconds = static_cast<int64_t>(whole);
  return d;
}

}  // namespace

std::string DateTime::ToString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

DateTime Clock::Now() {
  // UTC, so that the machine's time zone cannot change a simulated run.
  if (g_simulated) return FromUnix(g_simSeconds, false);
  auto now = std::chrono::system_clock::now().time_since_epoch();
  double s = std::chrono::duration<double>(now).count();
  return FromUnix(s, true);
}

void Clock::UseSimulated(int64_t startUnixSeconds) {
  g_simulated = true;
  g_simSeconds = static_cast<double>(startUnixSeconds);
}

void Clock::UseReal() { g_simulated = false; }
bool Clock::IsSimulated() { return g_simulated; }
void Clock::Advance(double seconds) {
  // Ignored on the real clock, so callers need not ask which one is running.
  if (g_simulated) g_simSeconds += seconds;
}
void Clock::SetSimulatedTime(double unixSeconds) {
  if (g_simulated) g_simSeconds = unixSeconds;
}

}  // namespace platform
