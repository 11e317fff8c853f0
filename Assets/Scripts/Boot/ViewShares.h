#pragma once
#include <vector>

#include "Assets/Scripts/Katana.h"
#include "Assets/Scripts/Main.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace boot {

// What the main camera's picture showed of the duel, counted over every physics tick of a level,
// from its first to the one that ended it: how often the centre of the enemy's head was inside the
// picture, how often the player's blade tip was, and how often the enemy's head was hidden behind
// the player's own body (the straight line from the camera to the head's centre crosses one of the
// player's segments). A reader of the game only: it moves nothing and draws nothing. It must tick
// after Main, so that it sees each tick's poses once the world has stepped.
class ViewShares : public platform::Component {
 public:
  struct Shares {
    int ticks = 0;
    double enemyHead = 0, playerBlade = 0, headHidden = 0;  // shares of the ticks, 0..1
  };

  explicit ViewShares(Main& main) : main_(&main) {}

  // The counts of `level` (the level being played, or the one that just ended); false when this
  // recorder has not seen a tick of it.
  bool Of(const Level* level, Shares& out) const;

 protected:
  void OnPhysicsTick() override;

 private:
  void Restart(Level& level);

  platform::Ref<Main> main_;
  platform::Ref<Level> level_;
  std::vector<platform::Ref<platform::RigidBody>> playerBodies_;
  platform::Ref<Katana> blade_;  // the player's, found once: a search of the level every tick cost 3.5 % of a run
  bool ended_ = false;
  int ticks_ = 0, headInView_ = 0, bladeInView_ = 0, headHidden_ = 0;
};

}  // namespace boot
