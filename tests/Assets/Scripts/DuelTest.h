#pragma once
// The fixture of fighter tests that each start from a fresh duel of the shipped level: `duel` is
// built before the test and checked ready, so a level that cannot be spawned fails the test there.
// A suite names it for its own (`using RagdollSwing = LoneFighterTest;`).
#include <gtest/gtest.h>

#include "DuelWorld.h"

template <bool WithEnemy>
class DuelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(duel.ready); }

  DuelWorld duel{WithEnemy ? DuelOptions{} : DuelOptions::Alone()};
};

using LoneFighterTest = DuelTest<false>;  // the player alone
using FightersTest = DuelTest<true>;      // the player and the enemy
