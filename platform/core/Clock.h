#pragma once
#include <cstdint>
#include <string>

namespace platform {

// A local wall-clock date and time.
struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
  // Seconds since 1970-01-01 00:00 UTC.
  int64_t unixSeconds = 0;
  // "yyyy-MM-dd HH:mm:ss"
  std::string ToString() const;
};

// The wall clock: real in windowed runs, simulated (advanced by the headless driver) otherwise,
// so a headless run with a seed repeats exactly.
class Clock {
 public:
  static DateTime Now();
  // Switches to a simulated clock starting at `startUnixSeconds` (local time = UTC in simulation).
  static void UseSimulated(int64_t startUnixSeconds);
  static void UseReal();
  static bool IsSimulated();
  static void Advance(double seconds);
  // Simulated clock only: sets it to `unixSeconds`, for a driver that keeps the exact sum itself
  // (adding frame times one by one to a value near 1.7e9 drifts by rounding).
  static void SetSimulatedTime(double unixSeconds);
};

}  // namespace platform
