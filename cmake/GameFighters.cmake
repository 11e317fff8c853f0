# Fighters, their controllers, procedural meshes and the saturation volume (Assets/Scripts).
set(_s ${CMAKE_SOURCE_DIR}/Assets/Scripts)
bamboo_library(game_fighters
  SOURCES
    ${_s}/PidPosition.cpp
    ${_s}/PidRotation.cpp
    ${_s}/TwoBoneChain.cpp
    ${_s}/TwoBoneIK.cpp
    ${_s}/RagdollPart.cpp
    ${_s}/Ragdoll.cpp
    ${_s}/Katana.cpp
    ${_s}/Player.cpp
    ${_s}/Enemy.cpp
    ${_s}/RegisterFighters.cpp
    ${_s}/MeshCreator/CylinderMesh.cpp
    ${_s}/MeshCreator/MeshCreator.cpp
    ${_s}/MeshCreator/CylinderCreator.cpp
    ${_s}/Ground.cpp
    ${_s}/VolumeManager.cpp
    # Headers with no source of their own, listed so the layer check knows their library.
    ${_s}/PidStep.h
    ${_s}/RagdollSetting.h
    ${_s}/DuelPhysics.h
  PUBLIC game_sound platform_render platform_physics platform_assets)
