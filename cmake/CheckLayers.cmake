# The layers, checked on the sources (a test: ctest -R layers). Game code (Assets/, HyperCasual/)
# and the platform headers it can reach know the libraries only through platform/: neither
# includes an SDL, OpenGL, OpenAL, libcurl, Bullet, libsndfile, OpenSSL, spdlog, CLI11, stb or
# emscripten header. Backends are exempt where they live: platform/**/internal, gl, sdl, desktop,
# web, null. nlohmann/json is the one library game code uses itself.
#   cmake -DSOURCE_DIR=<checkout> -P cmake/CheckLayers.cmake
set(_library_header "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|AL/|curl/|bt[A-Z]|BulletCollision/|BulletDynamics/|LinearMath/|epoxy/|GL/|GLES|EGL/|sndfile|openssl/|spdlog/|fmt/|CLI/|stb_|emscripten)")
file(GLOB_RECURSE _game LIST_DIRECTORIES false
  "${SOURCE_DIR}/Assets/*.h" "${SOURCE_DIR}/Assets/*.cpp" "${SOURCE_DIR}/HyperCasual/*.h" "${SOURCE_DIR}/HyperCasual/*.cpp")
file(GLOB_RECURSE _platform_headers LIST_DIRECTORIES false "${SOURCE_DIR}/platform/*.h")
list(FILTER _platform_headers EXCLUDE REGEX "/platform/.*(internal|gl|sdl|desktop|web|null)/")
set(_broken "")
foreach(_file IN LISTS _game _platform_headers)
  file(STRINGS "${_file}" _lines REGEX "${_library_header}")
  foreach(_line IN LISTS _lines)
    file(RELATIVE_PATH _name "${SOURCE_DIR}" "${_file}")
    string(STRIP "${_line}" _line)
    string(APPEND _broken "\n  ${_name}: ${_line}")
  endforeach()
endforeach()
list(LENGTH _game _game_count)
if(_game_count EQUAL 0)
  message(FATAL_ERROR "no game sources below ${SOURCE_DIR}: give -DSOURCE_DIR=<the checkout>")
endif()
if(_broken)
  message(FATAL_ERROR "a library header where only platform/ may include it (put the code in a platform backend):${_broken}")
endif()
message(STATUS "layers kept: ${_game_count} game files and the platform's shared headers include no library header")
