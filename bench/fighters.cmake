# One physics tick of the duel: the fighters' control alone, the Bullet step alone, both.
bamboo_bench(fighter_tick_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/FighterTickBench.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocCounter.cpp
  DEPS game_flow game_fighters game_sound platform_app)
target_include_directories(fighter_tick_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
