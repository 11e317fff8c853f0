# The game executable: platform drivers plus the game's components when they exist.
add_executable(bamboo-duel platform/app/main.cpp)
target_link_libraries(bamboo-duel PRIVATE platform_app CLI11::CLI11)
if(TARGET bamboo_game)
  target_link_libraries(bamboo-duel PRIVATE bamboo_game)
  target_compile_definitions(bamboo-duel PRIVATE BAMBOO_HAS_GAME=1)
endif()
target_compile_definitions(bamboo-duel PRIVATE BAMBOO_ASSET_ROOT="${BAMBOO_ASSET_ROOT}")
bamboo_warnings(bamboo-duel)
