// Pictures of the game for docs/: the real scene in an SDL window (offscreen driver when there is
// no display) with the GL renderer, the autoplay bot's strokes fed to the window's pointer
// tracker through the run's pointer step. Usage: flow_screenshot_tour OUTPUT_DIR. Writes
// game-start.png, game-hint.png, game-battle.png, render-plain.png / render-aa-shadows.png (one
// moment drawn without and with multisampling and ground shadows), game-hit.png, game-hurt.png,
// game-hud.png, game-legless.png, game-try-again.png, game-time-left.png, game-time-up.png,
// game-level-complete.png and game-pause.png.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Assets/Scripts/Boot/AutoplayBot.h"
#include "Assets/Scripts/Hud/DuelHud.h"
#include "Assets/Scripts/Hud/FirstRunHint.h"
#include "Assets/Scripts/Enemy.h"
#include "Assets/Scripts/Main.h"
#include "Assets/Scripts/Player.h"
#include "Assets/Scripts/PauseMenu.h"
#include "Assets/Scripts/Ragdoll.h"
#include "Assets/Scripts/RagdollPart.h"
#include "platform/app/Options.h"
#include "platform/app/PlayerLoop.h"
#include "platform/app/PointerInput.h"
#include "platform/app/Run.h"
#include "platform/app/desktop/WindowedDriver.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/scene/Scene.h"

using namespace platform;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const Game game = BambooGame();
  RegisterPlatformServices();
  game.registerComponents();
  AssetDatabase::SetRoot(BAMBOO_ASSET_ROOT);
  const fs::path data = fs::temp_directory_path() / ("bamboo-tour-" + std::to_string(::getpid()));
  Preferences::Open(data);
  Random::InitState(3);
  TimeControl::Reset();
  Clock::UseReal();

  Options options;  // windowed
  Scene scene;
  PlayerLoop loop(scene);
  loop.AddEndOfFrameStep([] { AssetDatabase::Update(); });
  RunReport report;
  PointerInput input;
  input.AddStep(loop);
  RunContext context{options, scene, loop, report, input.Script()};
  WindowedDriver driver;
  std::string error;
  if (!driver.OpenWindow(loop, AssetDatabase::Root(), input.Tracker(), error) || !game.boot(context, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The pictures show the game as a hardware GPU draws it, even on a software rasteriser.
  driver.Renderer().quality.samples = GlQuality{}.samples;
  Main* main = scene.FindObjectOfType<Main>();
  scene.CreateObject("Bot").AddComponent<boot::AutoplayBot>(input.Script(), *main, 3u);

  auto shot = [&](const char* name, int frames) {
    if (!driver.RunFrames(frames, out / name, error)) std::fprintf(stderr, "%s\n", error.c_str());
  };
  // In short runs until `pred` holds (at most `limit` frames), then the picture. Each run starts
  // its clock afresh (its first frame lasts next to nothing), so the runs are a few frames long.
  auto shotWhen = [&](const char* name, int limit, auto pred) {
    for (int i = 0; i < limit && !pred(); i += 4) driver.RunFrames(4, {}, error);
    shot(name, 1);
  };
  // The current picture drawn again with other quality settings, the scene unchanged.
  auto redraw = [&](const char* name, GlQuality quality) {
    GlRenderBackend& renderer = driver.Renderer();
    const GlQuality kept = renderer.quality;
    renderer.quality = quality;
    renderer.Render(scene);
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    renderer.ReadPixels(rgba, width, height);
    if (!WritePng(out / name, rgba, width, height, error)) std::fprintf(stderr, "%s\n", error.c_str());
    renderer.quality = kept;
  };
  auto fingerShown = [&] {
    const FirstRunHint* hint = scene.FindObjectOfType<FirstRunHint>();
    if (!hint || !hint->Showing()) return false;
    for (auto* image : hint->object().GetComponentsInChildren<ui::Image>())
      if (image->object().Name() == "Finger" && image->Enabled()) return image->size.x > 60;  // the fingertip, mid-stroke
    return false;
  };
  shot("game-start.png", 3);
  shotWhen("game-hint.png", 600, fingerShown);
  shot("game-battle.png", 60);
  GlQuality plain;
  plain.samples = 1;
  plain.shadows = false;
  redraw("render-plain.png", plain);
  redraw("render-aa-shadows.png", GlQuality{});
  shotWhen("game-hit.png", 3000, [&] { return scene.FindObjectOfType<ParticleEffect>() != nullptr; });
  shotWhen("game-hurt.png", 3000, [&] { return driver.Renderer().LastFrame().saturation < -40; });
  auto levelInPlay = [&] {
    for (int i = 0; i < 600 && !(main->CurrentLevel() && !main->CurrentLevel()->End()); i += 4) driver.RunFrames(4, {}, error);
    return main->CurrentLevel();
  };
  // Both heads hurt, whatever the bot's duel did by now: a blow of 12 m/s to each (144 hit
  // points), then the bars' fills settle and the loss bands still show.
  if (Level* level = levelInPlay()) {
    for (Ragdoll* body : {level->GetPlayer() ? level->GetPlayer()->Ragdoll() : nullptr,
                          level->GetEnemy() ? level->GetEnemy()->object().GetComponentInChildren<Ragdoll>() : nullptr})
      if (RagdollPart* head = body ? body->SegmentAt(2) : nullptr) head->TakeDamage({}, {12, 0, 0}, {1, 0, 0});
    driver.RunFrames(20, {}, error);
  }
  shotWhen("game-hud.png", 3000, [&] {
    const DuelHud* hud = scene.FindObjectOfType<DuelHud>();
    const Level* level = main->CurrentLevel();
    return hud && level && !level->End() && hud->PlayerFill() < 0.8f && hud->EnemyFill() < 0.8f;
  });
  // The failure: a level in play, its player's head struck dead; the card pops over the fall (the
  // enemy may die in the same moment, which counts as a clear: then the next level is tried).
  for (int attempt = 0; attempt < 3; ++attempt) {
    for (int i = 0; i < 600 && !(main->CurrentLevel() && !main->CurrentLevel()->End()); i += 4) driver.RunFrames(4, {}, error);
    if (Level* level = main->CurrentLevel())
      if (Player* player = level->GetPlayer())
        if (RagdollPart* head = player->Ragdoll() ? player->Ragdoll()->SegmentAt(2) : nullptr)
          head->TakeDamage({}, {1000, 0, 0}, {1, 0, 0});
    for (int i = 0; i < 120 && main->SequencePhase() == Main::Phase::Playing; i += 4) driver.RunFrames(4, {}, error);
    if (main->SequencePhase() != Main::Phase::FailedWait) continue;
    const double fellAt = Time::time();
    shotWhen("game-try-again.png", 600, [&] { return Time::time() - fellAt > 1.1; });
    break;
  }
  // Both of the enemy's legs cut away early in a fresh duel: it comes down instead of hovering
  // over its stumps.
  if (Level* level = levelInPlay()) {
    driver.RunFrames(45, {}, error);  // into the duel
    Enemy* enemy = level->End() ? nullptr : level->GetEnemy();
    if (Ragdoll* body = enemy ? enemy->GetComponentInChildren<Ragdoll>() : nullptr) {
      for (RagdollPart* thigh : {body->rightUpperLeg.Get(), body->leftUpperLeg.Get()})
        thigh->TakeDamage({}, {0, 0, 1000}, {0, 0, 1});
      const double cutAt = Time::time();
      shotWhen("game-legless.png", 120, [&] { return Time::time() - cutAt > 0.3; });
    }
  }
  // A stalemate: the level's time made to run out 12 s from now; its last seconds counted down
  // under the bars, then the "TIME UP" card (unless somebody falls first: then once more).
  for (int attempt = 0; attempt < 3; ++attempt) {
    Level* level = levelInPlay();
    if (!level) break;
    level->stalemateSeconds = level->PlayedSeconds() + 12;
    const double from = Time::time();
    shotWhen("game-time-left.png", 300, [&] { return Time::time() - from > 3.2 || level->End(); });
    for (int i = 0; i < 1200 && main->SequencePhase() == Main::Phase::Playing; i += 4) driver.RunFrames(4, {}, error);
    const Level* ended = main->CurrentLevel();
    if (main->SequencePhase() != Main::Phase::FailedWait || !ended || !ended->TimedOut()) continue;
    const double upAt = Time::time();
    shotWhen("game-time-up.png", 600, [&] { return Time::time() - upAt > 0.8; });
    break;
  }
  // A level still being played (a lost one is replayed first), then the debugging clear.
  for (int i = 0; i < 600 && !(main->CurrentLevel() && !main->CurrentLevel()->End()); i += 4) driver.RunFrames(4, {}, error);
  driver.RunFrames(60, {}, error);  // into the new level's duel
  if (Level* level = main->CurrentLevel()) level->ForceClear();
  shot("game-level-complete.png", 12);
  std::fprintf(stderr, "overlay images drawn: %d, shadows drawn: %d, samples: %d\n", driver.Renderer().LastFrame().images,
               driver.Renderer().LastFrame().shadows, driver.Renderer().LastFrame().samples);
  // The pause card over the next level's duel (what Esc or P shows).
  for (int i = 0; i < 600 && !(main->CurrentLevel() && !main->CurrentLevel()->End()); i += 4) driver.RunFrames(4, {}, error);
  driver.RunFrames(90, {}, error);
  if (PauseMenu* pause = scene.FindObjectOfType<PauseMenu>()) pause->Pause();
  shot("game-pause.png", 2);
  if (PauseMenu* pause = scene.FindObjectOfType<PauseMenu>()) pause->Resume();
  std::error_code ec;
  fs::remove_all(data, ec);
  return 0;
}
