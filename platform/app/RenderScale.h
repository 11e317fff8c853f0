#pragma once

namespace platform {

// How many drawing-buffer pixels a page's canvas gets per CSS pixel. Capped at kMaxPixelRatio: a
// phone's 3× screen would cost 2.25 times the pixels of 2× for a picture that looks the same at
// arm's length. Lowered by kStep when game frames run long (the mean interval of a window of
// kWindow frames above kSlow target periods), down to kMinPixelRatio (or the device's own ratio,
// if that is lower); never raised again in a run. The first window after the start (loading,
// shader compiles) is not judged, nor is an interval of kGapSeconds or more (a hidden tab, a stall).
class RenderScale {
 public:
  static constexpr double kMaxPixelRatio = 2.0;
  static constexpr double kMinPixelRatio = 1.0;
  static constexpr double kStep = 0.8;
  static constexpr int kWindow = 60;     // frames
  static constexpr double kSlow = 1.2;   // target periods
  static constexpr double kGapSeconds = 0.25;

  // The ratio to draw at on a device whose own ratio is `devicePixelRatio` (> 0).
  double PixelRatio(double devicePixelRatio) const;
  // One game frame's interval (seconds) at a target period (seconds); true when the scale has
  // just been lowered (the caller sizes its drawing buffer again).
  bool Frame(double seconds, double period);
  // 1 at the start; kStep, kStep², ... after each lowering, never below kMin ÷ kMax.
  double Factor() const { return factor_; }

 private:
  double factor_ = 1;
  int frames_ = -kWindow;  // the warm-up window counts up to 0
  double sum_ = 0;
};

}  // namespace platform
