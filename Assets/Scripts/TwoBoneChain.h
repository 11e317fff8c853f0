#pragma once
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

// A snapshot of an arm for the two-bone solver: shoulder segment A, elbow segment B, hand target, pole.
// Segment convention: a segment's origin is its proximal joint and its up axis runs along it.
struct TwoBoneChain {
  platform::Vector3 a;          // shoulder (A's origin)
  platform::Quaternion rotA;    // A's world rotation
  float la = 0;                 // A's length, m
  platform::Vector3 b;          // current elbow (B's origin)
  platform::Vector3 upB;        // B's up axis
  platform::Quaternion rotB;    // B's world rotation
  float lb = 0;                 // B's length, m
  platform::Vector3 target;     // where B's far end should be
  platform::Vector3 pole;       // the elbow bends towards this side of the shoulder–target line

  // The world position wanted for the elbow.
  platform::Vector3 ElbowPosition() const;
  // The world rotation about `start` turning the direction towards `to` onto the direction towards `goal`;
  // identity when `to` is within 1 mm of `goal`.
  static platform::Quaternion DeltaRotation(platform::Vector3 start, platform::Vector3 to, platform::Vector3 goal);
  // World orientations wanted for A and B, built from their current ones.
  void Solve(platform::Quaternion& targetA, platform::Quaternion& targetB) const;
};
