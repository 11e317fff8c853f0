#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "Assets/Scripts/Boot/StrokeBot.h"
#include "platform/core/Vector2.h"

namespace boot {

// A person who has seen the first level's hint and copies it, with a person's timing and a
// person's aim: most strokes are the hint's (down below the enemy's head, a flick up past it, a
// cut down across it; from either side), the rest are slashes anywhere. Each waypoint lands off where it was meant
// to by an aim error, each leg bows a little to one side, and between strokes the follower
// pauses, now and then for a longer look. Pixels are screen pixels from the bottom-left; the aim
// error is given at 540 × 960 and scaled with the screen.
class FollowerBot : public StrokeBot {
 public:
  // Share of strokes that copy the hint; the others are random slashes.
  static constexpr float kHintedShare = 0.65f;
  // Pause between two strokes, seconds; a look (a share kLookShare of the pauses) is longer.
  static constexpr float kMinPause = 0.2f, kMaxPause = 0.6f;
  static constexpr float kLookShare = 0.15f, kMinLook = 0.8f, kMaxLook = 2.0f;
  // Seconds from pressing to lifting.
  static constexpr float kMinStroke = 0.15f, kMaxStroke = 0.5f;
  // Aim error per waypoint and axis, pixels at 540 × 960 (±).
  static constexpr float kAimNoise = 40;
  // A leg's bow: its middle moves sideways by up to this share of the leg's length.
  static constexpr float kMaxBend = 0.15f;
  // A slash's length, shorter screen sides, from the middle 80 % of the screen.
  static constexpr float kMinSlash = 0.1f, kMaxSlash = 0.5f;
  // The hint's waypoints relative to the head, in screen widths and heights, and the flick's share
  // of the stroke's time (the hint draws the flick in 0.55 s and the cut in 0.3 s).
  static constexpr float kLowX = 0.14f, kLowY = -0.28f, kHighX = 0.04f, kHighY = 0.08f;
  static constexpr float kFlickShare = 0.55f / (0.55f + 0.3f);

  struct Stroke {
    double pause = 0;    // seconds before the press
    bool look = false;   // the pause was a longer look
    bool hinted = false;  // copies the hint (else a random slash)
    bool fromLeft = false;  // a hinted stroke drawn mirrored: from left of the head to its right
    std::vector<platform::Vector2> points;  // one sample every kSampleInterval, press to last move
    platform::Vector2 aim[3];  // the waypoints meant, before the aim error (a slash: start, end)
  };

  FollowerBot(platform::ScriptedPointerSource& source, Main& main, uint32_t seed)
      : StrokeBot(source, main, seed, 0x3c6ef372u) {}  // a stream of its own, apart from the others'

  // The next stroke for a head seen at `head` on a w × h screen, drawn from `random`.
  static void Plan(std::mt19937& random, platform::Vector2 head, float w, float h, Stroke& out);

 protected:
  void PlanStroke(double now) override;

 private:
  Stroke stroke_;  // kept for its storage
};

}  // namespace boot
