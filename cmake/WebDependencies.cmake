# The browser build's libraries (emcmake, configured by tools/build-web.sh): SDL2, libsndfile and
# GoogleTest built for wasm from Debian's sources into BAMBOO_WASM_PREFIX (Bullet: cmake/Bullet.cmake), the
# header-only libraries copied there, OpenAL and fetch from emscripten itself. The targets carry
# the same names as the desktop ones (cmake/Dependencies.cmake), so the code's CMakeLists serve both.
if(NOT BAMBOO_WASM_PREFIX OR NOT EXISTS "${BAMBOO_WASM_PREFIX}/.complete")
  message(FATAL_ERROR "BAMBOO_WASM_PREFIX must name a finished wasm library prefix (tools/build-web.sh builds it)")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${BAMBOO_WASM_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${BAMBOO_WASM_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${BAMBOO_WASM_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)

# Programs run under node. emcmake's default adds --experimental-wasm-threads, which node 20
# refuses; and emscripten 3.1.6's glue must not meet node's fetch (it would fetch file paths).
find_program(BAMBOO_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${BAMBOO_NODE};--no-experimental-fetch")

# libc++ 13 has only <experimental/coroutine>: a <coroutine> that maps it into std comes first.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/platform/core/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
# The code catches exceptions (asset errors, hooks that throw); emscripten only aborts on them
# unless catching is on, at compile and at link time.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The build is single-threaded (no -pthread: no cross-origin isolation needed to serve it).
add_library(Threads::Threads INTERFACE IMPORTED)

function(bamboo_header_library name)
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} SYSTEM INTERFACE "${BAMBOO_WASM_PREFIX}/include")
  if(ARGN)
    target_compile_definitions(${name} INTERFACE ${ARGN})
  endif()
endfunction()
bamboo_header_library(nlohmann_json::nlohmann_json)
bamboo_header_library(CLI11::CLI11)
# spdlog and fmt header-only (the desktop links Debian's compiled ones).
bamboo_header_library(spdlog::spdlog SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)

find_package(SDL2 REQUIRED CONFIG)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_libraries(OpenAL::OpenAL INTERFACE openal)
include(${CMAKE_CURRENT_LIST_DIR}/Bullet.cmake)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)

# stb's implementations, compiled here (Debian's libstb is a desktop library).
add_library(bamboo_stb STATIC ${CMAKE_SOURCE_DIR}/platform/render/gl/web/StbImplementation.c)
target_include_directories(bamboo_stb SYSTEM PUBLIC "${BAMBOO_WASM_PREFIX}/include/stb")
add_library(PkgConfig::STB ALIAS bamboo_stb)
# GL comes from the browser (WebGL 2 through <GLES3/gl3.h>); no loader library.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_link_options(PkgConfig::EPOXY INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)

if(BAMBOO_TESTS)
  find_package(GTest REQUIRED CONFIG)
endif()
