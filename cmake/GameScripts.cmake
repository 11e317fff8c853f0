# Game flow, fighters, cameras and screen effects, procedural meshes: Assets/Scripts.
set(_s ${CMAKE_SOURCE_DIR}/Assets/Scripts)
bamboo_library(game_scripts
  SOURCES
    ${_s}/PidPosition.cpp
    ${_s}/PidRotation.cpp
    ${_s}/TwoBoneChain.cpp
    ${_s}/MeshCreator/CylinderMesh.cpp
    ${_s}/MeshCreator/MeshCreator.cpp
    ${_s}/MeshCreator/CylinderCreator.cpp
    ${_s}/Ground.cpp
    ${_s}/VolumeManager.cpp
  DEPS platform_render platform_physics platform_assets)
target_include_directories(game_scripts PUBLIC ${_s})
