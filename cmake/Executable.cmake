if(EMSCRIPTEN)
  return()  # the browser's executable: platform/app/web
endif()
# The game executable: platform drivers plus the game's components when they exist.
add_executable(bamboo-duel platform/app/main.cpp)
target_link_libraries(bamboo-duel PRIVATE platform_app platform_render platform_assets platform_physics
  platform_input platform_audio platform_net platform_prefs CLI11::CLI11)
if(TARGET bamboo_game)
  target_link_libraries(bamboo-duel PRIVATE bamboo_game)
  target_compile_definitions(bamboo-duel PRIVATE BAMBOO_HAS_GAME=1)
endif()
# The game's boot (loads Scene.json): a library defining BambooRegisterGame() (platform/app/Run.h).
if(TARGET bamboo_game_boot)
  target_link_libraries(bamboo-duel PRIVATE bamboo_game_boot)
  target_compile_definitions(bamboo-duel PRIVATE BAMBOO_HAS_GAME_BOOT=1)
endif()
# The windowed driver (SDL window, GL renderer): platform::RunWindowed(RunContext&) declared in
# platform/app/WindowedDriver.h, built as `platform_app_windowed`.
if(TARGET platform_app_windowed)
  target_link_libraries(bamboo-duel PRIVATE platform_app_windowed)
  target_compile_definitions(bamboo-duel PRIVATE BAMBOO_HAS_WINDOWED=1)
endif()
target_compile_definitions(bamboo-duel PRIVATE BAMBOO_ASSET_ROOT="${BAMBOO_ASSET_ROOT}")
bamboo_warnings(bamboo-duel)
