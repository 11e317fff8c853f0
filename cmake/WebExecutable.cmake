# The browser build's executable: bamboo-duel.js + .wasm + .data (the assets, preloaded into the
# file system at /assets), and beside them the page (platform/app/web/shell/index.html) and the
# icon, all in BAMBOO_WEB_OUT (tools/build-web.sh: build/web). The same files run headless under
# node, from that folder: `node --no-experimental-fetch bamboo-duel.js --headless ...`.
set(BAMBOO_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the browser build's page and files go")
add_executable(bamboo-duel platform/app/web/main.cpp)
target_link_libraries(bamboo-duel PRIVATE platform_app platform_app_headless platform_app_web bamboo_game_boot bamboo_game)
bamboo_warnings(bamboo-duel)
set_target_properties(bamboo-duel PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${BAMBOO_WEB_OUT}")
target_link_options(bamboo-duel PRIVATE
  -sENVIRONMENT=web,node
  -sALLOW_MEMORY_GROWTH=1
  -sFETCH_SUPPORT_INDEXEDDB=0
  "-sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString]"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/Assets/Resources@/assets")
# A changed asset must rebuild the .data file.
file(GLOB_RECURSE _bamboo_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Assets/Resources/*)
set_property(TARGET bamboo-duel APPEND PROPERTY LINK_DEPENDS ${_bamboo_assets})
add_custom_command(TARGET bamboo-duel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/platform/app/web/shell/index.html
    ${BAMBOO_WEB_OUT}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/Assets/Resources/UI/Icon.png
    ${BAMBOO_WEB_OUT}/icon.png
  VERBATIM)

# The game itself, headless under node: two seeded autoplay levels end and the summary comes out.
# (Under node the glue reads bamboo-duel.data from the working folder.)
if(BAMBOO_TESTS)
  add_test(NAME web_headless_autoplay COMMAND bamboo-duel --headless --autoplay --levels 2 --seed 1 --json
    WORKING_DIRECTORY ${BAMBOO_WEB_OUT})
  set_tests_properties(web_headless_autoplay PROPERTIES TIMEOUT 600
    PASS_REGULAR_EXPRESSION "\"summary\":true,\"levels\":2,\"cleared\":[0-9]+,\"failed\":[0-9]+")
  # The same duel as the desktop's, bit for bit: seeded runs and records from either side
  # (tests/web/same-duel.sh; skipped until the desktop game is built).
  set(BAMBOO_DESKTOP_GAME "${CMAKE_SOURCE_DIR}/build/release/bamboo-duel" CACHE FILEPATH
    "The desktop game the browser build's runs are compared with")
  add_test(NAME web_same_duel_as_desktop
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/same-duel.sh ${BAMBOO_DESKTOP_GAME} ${BAMBOO_WEB_OUT})
  set_tests_properties(web_same_duel_as_desktop PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
endif()
