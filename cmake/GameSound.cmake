# The sound kit: manager with its channels and clip cache, music, and the sound player.
bamboo_library(game_sound
  SOURCES
    ${CMAKE_SOURCE_DIR}/HyperCasual/Scripts/SoundManager.cpp
    ${CMAKE_SOURCE_DIR}/HyperCasual/Scripts/SoundMusic.cpp
    ${CMAKE_SOURCE_DIR}/HyperCasual/Scripts/SoundChannel.cpp
    ${CMAKE_SOURCE_DIR}/HyperCasual/Scripts/SoundClipCache.cpp
    ${CMAKE_SOURCE_DIR}/HyperCasual/Scripts/SoundPlayer.cpp
    ${CMAKE_SOURCE_DIR}/HyperCasual/Scripts/SoundComponents.cpp
  PUBLIC platform_audio platform_assets platform_scene
  DEPS platform_core)
