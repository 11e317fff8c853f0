#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/app/Options.h"

namespace platform {

class PlayerLoop;
class Scene;

// What a run produced, for the closing summary (text, or the --json summary object).
struct RunReport {
  int levels = 0, cleared = 0, failed = 0;  // ended levels (the game counts them)
  std::string scene;                        // "game" or "smoke"
  nlohmann::ordered_json details = nlohmann::ordered_json::object();  // scene-specific results
};

// Everything a boot function or driver gets.
struct RunContext {
  const Options& options;
  Scene& scene;
  PlayerLoop& loop;
  RunReport& report;
};

// Fills the scene before the first frame (the game: loads Scene.json). Returns false with a
// message in `error` when it cannot (unloadable data: the run ends with exit status 2).
using BootFunction = bool (*)(RunContext& context, std::string& error);

// The game's boot. Until the game registers one, the application runs its own smoke scene.
// The game's boot library (CMake target `bamboo_game_boot`) defines BambooRegisterGame(), which
// registers the game's components (and those of the platform libraries it uses beyond render:
// RegisterPhysicsComponents(), RegisterInputComponents(), RegisterAudioAssets(), ...) and calls
// SetGameBoot; main calls it, after the render registrations, when that target exists.
void SetGameBoot(BootFunction boot);
BootFunction GameBoot();

}  // namespace platform

// Defined by the game's boot library, when there is one.
void BambooRegisterGame();
