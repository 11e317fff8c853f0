#pragma once
#include "Assets/Scripts/Enemy.h"
#include "Assets/Scripts/Level.h"
#include "Assets/Scripts/Main.h"
#include "Assets/Scripts/Player.h"
#include "Assets/Scripts/Ragdoll.h"

// The two bodies of the level in play, for the HUD: none while no level is loaded or when the level
// lacks that fighter.
inline const Ragdoll* HudPlayerBody(const Main* main) {
  const Level* level = main ? main->CurrentLevel() : nullptr;
  const Player* player = level ? level->GetPlayer() : nullptr;
  return player ? player->Ragdoll() : nullptr;
}

inline const Ragdoll* HudEnemyBody(const Main* main) {
  const Level* level = main ? main->CurrentLevel() : nullptr;
  const Enemy* enemy = level ? level->GetEnemy() : nullptr;
  return enemy ? enemy->object().GetComponentInChildren<Ragdoll>() : nullptr;
}
