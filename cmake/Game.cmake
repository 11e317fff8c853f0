# The game's own libraries, one per subsystem, and `bamboo_game` linking them all. Order matters:
# a library comes after the ones it uses.
include(${CMAKE_SOURCE_DIR}/cmake/GameSound.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/GameAnalytics.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/GameFighters.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/GameFlow.cmake)

add_library(bamboo_game INTERFACE)
target_link_libraries(bamboo_game INTERFACE game_sound game_analytics game_fighters game_flow)
