bamboo_bench(sound_manager_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SoundManagerBench.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocCounter.cpp
  DEPS game_sound PkgConfig::SNDFILE)
