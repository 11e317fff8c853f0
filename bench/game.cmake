# The whole game headless: one frame with its physics ticks (a duel in progress), and one level
# load (table template instantiated, both fighters and katanas spawned and started).
if(TARGET bamboo_game_boot)
  bamboo_bench(game_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameBench.cpp DEPS bamboo_game_boot)
endif()
