#pragma once
#include <cstdint>

namespace platform {

// The display as the game sees it. The driver writes it; the game reads it and sets the target rate.
struct RefreshRate {
  uint32_t numerator = 60;
  uint32_t denominator = 1;  // 0: unknown
};

struct ScreenState {
  int width = 540, height = 960;
  RefreshRate refresh{};
  int targetFrameRate = 60;
};

class Screen {
 public:
  static int width() { return s_.width; }    // pixels
  static int height() { return s_.height; }  // pixels
  static RefreshRate currentRefreshRate() { return s_.refresh; }
  static int targetFrameRate() { return s_.targetFrameRate; }  // frames per second
  static void SetTargetFrameRate(int fps) { s_.targetFrameRate = fps > 0 ? fps : 60; }

  // Driver side.
  static void SetSize(int w, int h) { s_.width = w; s_.height = h; }
  static void SetRefreshRate(RefreshRate r) { s_.refresh = r; }
  static void Reset() { s_ = ScreenState{}; }

 private:
  static inline ScreenState s_{};
};

}  // namespace platform
