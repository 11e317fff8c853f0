# A physics tick of the duel: the game's own duel (boot, levels, autoplay bot, enemy routine) with
# its quality counters, and the fighters' control alone in the test fixture's duel.
bamboo_bench(fighter_tick_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/FighterTickBench.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocCounter.cpp
  DEPS bamboo_game_boot game_flow game_fighters game_sound platform_app platform_app_headless platform_audio)
target_include_directories(fighter_tick_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# The physics step is timed and the duel sampled where Main calls PhysicsWorld::Simulate(float).
target_link_options(fighter_tick_bench PRIVATE -Wl,--wrap=_ZN8platform12PhysicsWorld8SimulateEf)
