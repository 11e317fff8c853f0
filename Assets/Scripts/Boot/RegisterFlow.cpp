#include "Boot/RegisterFlow.h"

#include "AlphaChangerByCamera.h"
#include "GameAudio.h"
#include "PauseMenu.h"
#include "HyperCasual/CpiTest/Scripts/FullScreenInputHandler.h"
#include "HyperCasual/CpiTest/Scripts/LevelComplete.h"
#include "Hud/DuelHud.h"
#include "Hud/FirstRunHint.h"
#include "Hud/BodySilhouette.h"
#include "Hud/HudText.h"
#include "Hud/StalemateClock.h"
#include "Hud/TryAgainCard.h"
#include "Level.h"
#include "LevelTable.h"
#include "Main.h"
#include "PlayerSpawn.h"
#include "Scenery.h"
#include "VirtualCamera.h"
#include "VirtualCameraManager.h"
#include "HyperCasual/CpiTest/Scripts/RegisterAnalytics.h"
#include "HyperCasual/Scripts/SoundComponents.h"
#include "RegisterFighters.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"

void RegisterFlowComponents() {
  using platform::ComponentRegistry;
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
  platform::AssetDatabase::RegisterDataAsset<LevelTable>();
}

void RegisterGameComponents() {
  RegisterSoundComponents();
  RegisterAnalyticsComponents();
  RegisterFighterComponents();
  RegisterFlowComponents();
}
