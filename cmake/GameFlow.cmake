# Game flow: the main loop and level sequence, levels, the level table, virtual cameras, distance
# fades, full-screen pointer input, the level-complete overlay and the HUD.
set(_s ${CMAKE_SOURCE_DIR}/Assets/Scripts)
set(_kit ${CMAKE_SOURCE_DIR}/HyperCasual/CpiTest/Scripts)
bamboo_library(game_flow
  SOURCES
    ${_kit}/FullScreenInputHandler.cpp
    ${_kit}/LevelComplete.cpp
    ${_s}/VirtualCamera.cpp
    ${_s}/VirtualCameraManager.cpp
    ${_s}/AlphaChangerByCamera.cpp
    ${_s}/LevelTable.cpp
    ${_s}/Level.cpp
    ${_s}/Main.cpp
    ${_s}/Scenery.cpp
    ${_s}/Hud/HudText.cpp
    ${_s}/Hud/DuelHud.cpp
    ${_s}/Hud/FirstRunHint.cpp
    ${_s}/Hud/TryAgainCard.cpp
    ${_s}/Hud/BodySilhouette.cpp
    ${_s}/Hud/StalemateClock.cpp
    ${_s}/GameAudio.cpp
    ${_s}/PauseMenu.cpp
    ${_s}/Boot/RegisterFlow.cpp
    # Headers with no source of their own, listed so the layer check knows their library.
    ${_s}/PlayerSpawn.h
    ${_s}/Hud/HealthColor.h
    ${_s}/Hud/HudScale.h
    ${_s}/Hud/HudFighters.h
  PUBLIC game_fighters game_sound game_analytics platform_input platform_render platform_assets platform_scene
    platform_core
  DEPS platform_audio platform_physics platform_prefs)

# The game's boot: registers every component and loads Assets/Resources/Scene.json.
bamboo_library(bamboo_game_boot
  SOURCES ${_s}/Boot/GameBoot.cpp ${_s}/Boot/RunRecorder.cpp ${_s}/Boot/ViewShares.cpp ${_s}/Boot/StateHash.cpp ${_s}/Boot/StrokeBot.cpp ${_s}/Boot/AutoplayBot.cpp
    ${_s}/Boot/NewcomerBot.cpp ${_s}/Boot/FollowerBot.cpp ${_s}/Boot/UnitDraw.h
  PUBLIC game_flow platform_app
  DEPS platform_audio)
