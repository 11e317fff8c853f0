/*
 * Ties the names used in scene and level data to the C++ classes behind them.
 * RegisterGameComponents is the entry point that BambooGame hands to the platform, and it runs the
 * sound, analytics, fighter and flow groups in turn. RegisterFlowComponents is the last of these
 * and covers the level flow, cameras, input and HUD. Components go to the component registry under
 * a name, while the level table goes to the asset database.
 */
#include "Assets/Scripts/Boot/RegisterFlow.h"

#include "Assets/Scripts/AlphaChangerByCamera.h"
#include "Assets/Scripts/GameAudio.h"
#include "Assets/Scripts/Hud/BodySilhouette.h"
#include "Assets/Scripts/Hud/DuelHud.h"
#include "Assets/Scripts/Hud/FirstRunHint.h"
#include "Assets/Scripts/Hud/HudText.h"
#include "Assets/Scripts/Hud/StalemateClock.h"
#include "Assets/Scripts/Hud/TryAgainCard.h"
#include "Assets/Scripts/Level.h"
#include "Assets/Scripts/LevelTable.h"
#include "Assets/Scripts/Main.h"
#include "Assets/Scripts/PauseMenu.h"
#include "Assets/Scripts/PlayerSpawn.h"
#include "Assets/Scripts/RegisterFighters.h"
#include "Assets/Scripts/Scenery.h"
#include "Assets/Scripts/VirtualCamera.h"
#include "Assets/Scripts/VirtualCameraManager.h"
#include "HyperCasual/CpiTest/Scripts/FullScreenInputHandler.h"
#include "HyperCasual/CpiTest/Scripts/LevelComplete.h"
#include "HyperCasual/CpiTest/Scripts/RegisterAnalytics.h"
#include "HyperCasual/Scripts/SoundComponents.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"

void RegisterFlowComponents() {
  using platform::ComponentRegistry;
  // Each class supplies its own kTypeName, the text a template gives in a component's "type"
  // field. Changing such a constant therefore means changing the data that uses it.
  ComponentRegistry::Register<Main>(Main::kTypeName);
  ComponentRegistry::Register<Level>(Level::kTypeName);
  ComponentRegistry::Register<PlayerSpawn>(PlayerSpawn::kTypeName);
  ComponentRegistry::Register<Scenery>(Scenery::kTypeName);
  ComponentRegistry::Register<GameAudio>(GameAudio::kTypeName);
  ComponentRegistry::Register<PauseMenu>(PauseMenu::kTypeName);
  ComponentRegistry::Register<VirtualCamera>(VirtualCamera::kTypeName);
  ComponentRegistry::Register<VirtualCameraManager>(VirtualCameraManager::kTypeName);
  ComponentRegistry::Register<AlphaChangerByCamera>(AlphaChangerByCamera::kTypeName);
  ComponentRegistry::Register<Morup::FullScreenInputHandler>(Morup::FullScreenInputHandler::kTypeName);
  ComponentRegistry::Register<Morup::HyperCasual::LevelComplete>(Morup::HyperCasual::LevelComplete::kTypeName);
  ComponentRegistry::Register<HudText>(HudText::kTypeName);
  ComponentRegistry::Register<DuelHud>(DuelHud::kTypeName);
  ComponentRegistry::Register<FirstRunHint>(FirstRunHint::kTypeName);
  ComponentRegistry::Register<TryAgainCard>(TryAgainCard::kTypeName);
  ComponentRegistry::Register<BodySilhouette>(BodySilhouette::kTypeName);
  ComponentRegistry::Register<StalemateClock>(StalemateClock::kTypeName);
  // A data asset rather than a component: it sits on no scene object and takes no name here. Main
  // refers to it, and the boot fails when Main has no table.
  platform::AssetDatabase::RegisterDataAsset<LevelTable>();
}

// A new group of components needs its call here, since this is the only registration function
// BambooGame passes on.
void RegisterGameComponents() {
  RegisterSoundComponents();
  RegisterAnalyticsComponents();
  RegisterFighterComponents();
  RegisterFlowComponents();
}
