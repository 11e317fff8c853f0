# The layers, checked on the sources (a test: ctest -R layers).
#
# 1. Game code (Assets/, HyperCasual/) and the platform headers it can reach know the libraries
#    only through platform/: neither includes an SDL, OpenGL, OpenAL, libcurl, Bullet, libsndfile,
#    OpenSSL, spdlog, CLI11, stb or emscripten header. Backends are exempt where they live:
#    platform/**/internal, gl, sdl, desktop, web, null. nlohmann/json is the one library game code
#    uses itself.
# 2. Our own headers are included from the source root ("Assets/Scripts/Ragdoll.h",
#    "platform/core/Log.h"): the only include path our libraries pass on is the root, so a short
#    name that works only through some library's folder being on the path is refused.
# 3. With LIBRARIES (a file the build writes: each game library's files and the game libraries it
#    links), a game file includes game headers only from its own library or one it links, every game
#    header belongs to a library, and platform/ includes no game header at all. The root on the
#    path makes every header reachable to the compiler; this is what keeps a fighter from reaching
#    the flow above it, or the sound kit from reaching the fighters.
#   cmake -DSOURCE_DIR=<checkout> [-DLIBRARIES=<build>/GameLibraries.cmake] -P cmake/CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
set(_library_header "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|AL/|curl/|bt[A-Z]|BulletCollision/|BulletDynamics/|LinearMath/|epoxy/|GL/|GLES|EGL/|sndfile|openssl/|spdlog/|fmt/|CLI/|stb_|emscripten)")
set(_quoted "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
file(GLOB_RECURSE _game LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/Assets/*.h" "${SOURCE_DIR}/Assets/*.cpp" "${SOURCE_DIR}/HyperCasual/*.h" "${SOURCE_DIR}/HyperCasual/*.cpp")
file(GLOB_RECURSE _platform LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/platform/*.h" "${SOURCE_DIR}/platform/*.cpp")
set(_platform_headers ${_platform})
list(FILTER _platform_headers INCLUDE REGEX "\\.h$")
list(FILTER _platform_headers EXCLUDE REGEX "^platform/(.*/)?(internal|gl|sdl|desktop|web|null)/")
list(LENGTH _game _game_count)
if(_game_count EQUAL 0)
  message(FATAL_ERROR "no game sources below ${SOURCE_DIR}: give -DSOURCE_DIR=<the checkout>")
endif()

set(_broken "")
foreach(_name IN LISTS _game _platform_headers)
  file(STRINGS "${SOURCE_DIR}/${_name}" _lines REGEX "${_library_header}")
  foreach(_line IN LISTS _lines)
    string(STRIP "${_line}" _line)
    string(APPEND _broken "\n  ${_name}: ${_line} (a library header where only a platform backend may include it)")
  endforeach()
endforeach()

# Each file's quoted includes, as _includes_<file>; a short name is reported here.
foreach(_name IN LISTS _game _platform)
  file(STRINGS "${SOURCE_DIR}/${_name}" _lines REGEX "${_quoted}")
  get_filename_component(_folder "${_name}" DIRECTORY)
  set(_includes_${_name} "")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "${_quoted}.*" "\\1" _header "${_line}")
    if(EXISTS "${SOURCE_DIR}/${_header}")
      list(APPEND _includes_${_name} "${_header}")
    elseif(EXISTS "${SOURCE_DIR}/${_folder}/${_header}" OR EXISTS "${SOURCE_DIR}/Assets/Scripts/${_header}")
      string(APPEND _broken "\n  ${_name}: \"${_header}\" (write our headers from the source root)")
    endif()
    # Anything else is generated into the build tree (platform/app/CodeVersion.inc).
  endforeach()
endforeach()

if(DEFINED LIBRARIES)
  include("${LIBRARIES}")
  foreach(_library IN LISTS BAMBOO_GAME_LIBRARIES)
    foreach(_name IN LISTS ${_library}_FILES)
      if(DEFINED _owner_${_name})
        string(APPEND _broken "\n  ${_name}: in both ${_owner_${_name}} and ${_library}")
      endif()
      set(_owner_${_name} ${_library})
    endforeach()
  endforeach()
  foreach(_name IN LISTS _game)
    if(NOT DEFINED _owner_${_name})
      string(APPEND _broken "\n  ${_name}: in no game library (list it in the library's SOURCES)")
    endif()
  endforeach()
  foreach(_name IN LISTS _game _platform)
    foreach(_header IN LISTS _includes_${_name})
      if(NOT _header MATCHES "^(Assets|HyperCasual)/")
        continue()
      endif()
      if(_name MATCHES "^platform/")
        string(APPEND _broken "\n  ${_name}: \"${_header}\" (the platform knows no game code)")
        continue()
      endif()
      set(_from ${_owner_${_name}})
      set(_to ${_owner_${_header}})
      if(NOT _from OR NOT _to OR _from STREQUAL _to)
        continue()
      endif()
      if(NOT _to IN_LIST ${_from}_USES)
        string(APPEND _broken "\n  ${_name}: \"${_header}\" (${_from} does not link ${_to})")
      endif()
    endforeach()
  endforeach()
endif()

if(_broken)
  message(FATAL_ERROR "the layers are broken:${_broken}")
endif()
message(STATUS "layers kept: ${_game_count} game files, each library's includes within what it links")
