# The game's own libraries, one per subsystem, and `bamboo_game` linking them all. Order matters:
# a library comes after the ones it uses.
include(${CMAKE_SOURCE_DIR}/cmake/GameSound.cmake OPTIONAL)
include(${CMAKE_SOURCE_DIR}/cmake/GameAnalytics.cmake OPTIONAL)
include(${CMAKE_SOURCE_DIR}/cmake/GameFighters.cmake OPTIONAL)
include(${CMAKE_SOURCE_DIR}/cmake/GameFlow.cmake OPTIONAL)

add_library(bamboo_game INTERFACE)
foreach(lib game_sound game_analytics game_fighters game_flow)
  if(TARGET ${lib})
    target_link_libraries(bamboo_game INTERFACE ${lib})
  endif()
endforeach()
