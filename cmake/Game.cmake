# The game's own libraries, one per subsystem folder, and `bamboo_game` linking them all.
include(${CMAKE_SOURCE_DIR}/cmake/GameSound.cmake OPTIONAL)
include(${CMAKE_SOURCE_DIR}/cmake/GameAnalytics.cmake OPTIONAL)
include(${CMAKE_SOURCE_DIR}/cmake/GameScripts.cmake OPTIONAL)

add_library(bamboo_game INTERFACE)
foreach(lib game_sound game_analytics game_scripts)
  if(TARGET ${lib})
    target_link_libraries(bamboo_game INTERFACE ${lib})
  endif()
endforeach()
