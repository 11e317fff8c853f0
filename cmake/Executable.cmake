# The desktop game executable: the run function, both desktop-side drivers and the game.
add_executable(bamboo-duel platform/app/desktop/main.cpp)
target_link_libraries(bamboo-duel PRIVATE platform_app platform_app_headless platform_app_desktop bamboo_game_boot
  bamboo_game)
bamboo_warnings(bamboo-duel)
