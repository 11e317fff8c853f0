# The whole game headless: one frame with its physics ticks (a duel in progress), and one level
# load (from the frame that loads the next level to its first physics tick).
bamboo_bench(game_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameBench.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocCounter.cpp
  DEPS bamboo_game_boot platform_app platform_app_headless platform_audio platform_net platform_render)
# The physics step is measured apart: the game's calls of PhysicsWorld::Simulate(float) go through
# the benchmark's wrapper. Exported symbols name the functions in BAMBOO_ALLOC_TRACE's stacks.
target_link_options(game_bench PRIVATE -Wl,--wrap=_ZN8platform12PhysicsWorld8SimulateEf)
set_target_properties(game_bench PROPERTIES ENABLE_EXPORTS ON)
