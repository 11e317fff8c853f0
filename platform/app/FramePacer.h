#pragma once

namespace platform {

// Picks which of the frames a host offers (the browser's animation frames) become game frames at
// a target rate. A display at or near the target rate runs every frame it offers, however its
// callbacks jitter; a faster one (90, 120, 144 Hz) is thinned to the target rate by a due time
// that a frame may beat by a quarter of a period, never two game frames closer than kMinGap
// periods (a 120 Hz display runs every other frame, 90 Hz two of three). The display's pace is the offers' smoothed
// interval; a gap of four periods or more (a hidden tab, a long stall) does not count as a pace.
class FramePacer {
 public:
  static constexpr double kEarly = 0.25;       // of a period: how early a thinned frame may run
  static constexpr double kNearTarget = 0.9;   // offers this fraction of a period apart: every one runs
  static constexpr double kSmoothing = 0.2;    // weight of the newest interval in the pace
  static constexpr double kMinGap = 0.6;       // of a period, between two thinned frames

  // An offered frame at `now` (seconds, any monotonic origin) for a target period of `period`
  // seconds (> 0). True: run a game frame now. The first offer always runs.
  bool Offer(double now, double period);

  // The display's pace as seen so far, in seconds (0 before the second offer).
  double Pace() const { return pace_; }

 private:
  bool started_ = false;
  double lastOffer_ = 0;
  double lastRun_ = 0;
  double pace_ = 0;
  double due_ = 0;
};

}  // namespace platform
