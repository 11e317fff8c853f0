# The browser build's executable: bamboo-duel.js + .wasm + .data (the assets but the sounds,
# preloaded into the file system at /assets) + bamboo-duel-sounds.data, in game/ of the build folder. The same files run headless under
# node, from that folder: `node --no-experimental-fetch bamboo-duel.js --headless ...`.
# After every link tools/package_web.py makes the site of them and the page
# (platform/app/web/shell) in BAMBOO_WEB_OUT (tools/build-web.sh: build/web): content-hashed
# names, the service worker and manifest, pre-compressed siblings.
set(BAMBOO_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the browser build's site goes")
set(_bamboo_game_dir "${CMAKE_BINARY_DIR}/game")
add_executable(bamboo-duel platform/app/web/main.cpp)
target_link_libraries(bamboo-duel PRIVATE platform_app platform_app_headless platform_app_web bamboo_game_boot bamboo_game)
bamboo_warnings(bamboo-duel)
set_target_properties(bamboo-duel PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${_bamboo_game_dir}")
target_link_options(bamboo-duel PRIVATE
  -sENVIRONMENT=web,node
  -sALLOW_MEMORY_GROWTH=1
  -sFETCH_SUPPORT_INDEXEDDB=0
  "-sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString]"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/Assets/Resources@/assets"
  # The sounds come in a package of their own (below), after the game is on screen.
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/Assets/Resources/Sounds"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/app/web/latefiles.js")
# A changed asset must rebuild the .data file.
file(GLOB_RECURSE _bamboo_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Assets/Resources/*)
set_property(TARGET bamboo-duel APPEND PROPERTY LINK_DEPENDS ${_bamboo_assets} ${CMAKE_SOURCE_DIR}/platform/app/web/latefiles.js)
# Debian's python3 has the brotli module (python3-brotli); another one on PATH may not.
if(EXISTS /usr/bin/python3)
  set(_bamboo_python /usr/bin/python3)
else()
  set(_bamboo_python python3)
endif()
# The sounds: bamboo-duel-sounds.data beside the glue (the page downloads it once the game has
# started; under node latefiles.js reads it before main).
file(GLOB_RECURSE _bamboo_sounds CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Assets/Resources/Sounds/*)
add_custom_command(OUTPUT ${_bamboo_game_dir}/bamboo-duel-sounds.data
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_bamboo_game_dir}
  COMMAND ${_bamboo_python} ${CMAKE_SOURCE_DIR}/tools/pack_files.py ${_bamboo_game_dir}/bamboo-duel-sounds.data
    ${CMAKE_SOURCE_DIR}/Assets/Resources Sounds
  DEPENDS ${_bamboo_sounds} ${CMAKE_SOURCE_DIR}/tools/pack_files.py
  VERBATIM)
add_custom_target(bamboo-duel-sounds ALL DEPENDS ${_bamboo_game_dir}/bamboo-duel-sounds.data)
add_dependencies(bamboo-duel bamboo-duel-sounds)
# The site is made again when the game is relinked or the page, loader, worker, manifest or an
# icon changes.
file(GLOB_RECURSE _bamboo_shell CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/app/web/shell/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site.stamp
  COMMAND ${_bamboo_python} ${CMAKE_SOURCE_DIR}/tools/package_web.py ${_bamboo_game_dir}
    ${CMAKE_SOURCE_DIR}/platform/app/web/shell ${BAMBOO_WEB_OUT}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/site.stamp
  DEPENDS bamboo-duel $<TARGET_FILE:bamboo-duel> ${_bamboo_game_dir}/bamboo-duel-sounds.data ${_bamboo_shell}
    ${CMAKE_SOURCE_DIR}/tools/package_web.py
  VERBATIM)
add_custom_target(bamboo-duel-site ALL DEPENDS ${CMAKE_BINARY_DIR}/site.stamp)

# The game itself, headless under node: two seeded autoplay levels end and the summary comes out.
# (Under node the glue reads bamboo-duel.data from the working folder.)
if(BAMBOO_TESTS)
  add_test(NAME web_headless_autoplay COMMAND bamboo-duel --headless --autoplay --levels 2 --seed 1 --json
    WORKING_DIRECTORY ${_bamboo_game_dir})
  set_tests_properties(web_headless_autoplay PROPERTIES TIMEOUT 600
    PASS_REGULAR_EXPRESSION "\"summary\":true,\"levels\":2,\"cleared\":[0-9]+,\"failed\":[0-9]+")
  # The same duel as the desktop's, bit for bit: seeded runs and records from either side
  # (tests/web/same-duel.sh; skipped until the desktop game is built).
  set(BAMBOO_DESKTOP_GAME "${CMAKE_SOURCE_DIR}/build/release/bamboo-duel" CACHE FILEPATH
    "The desktop game the browser build's runs are compared with")
  add_test(NAME web_same_duel_as_desktop
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/same-duel.sh ${BAMBOO_DESKTOP_GAME} ${_bamboo_game_dir})
  set_tests_properties(web_same_duel_as_desktop PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
endif()
