# Bullet, as both targets link it: built from Debian's source of the installed version with its
# transcendental functions routed to ours and no floating-point contraction (tools/build-bullet.sh),
# so the desktop and the browser build step a world to the same bits. The script runs at every
# configure (instant once its cached prefix exists); -DBAMBOO_BULLET_PREFIX=DIR names a prefix
# built by it instead.
#
# PkgConfig::BULLET is the target the code links (the name it had when it came from pkg-config).
# Bullet calls bamboo_sinf and its kin: they come from platform_core_math, linked after Bullet.
set(_bamboo_bullet_script ${CMAKE_SOURCE_DIR}/tools/build-bullet.sh)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${_bamboo_bullet_script} ${CMAKE_SOURCE_DIR}/tools/bullet/portable-math.patch)
if(BAMBOO_BULLET_PREFIX)
  set(_bamboo_bullet_prefix ${BAMBOO_BULLET_PREFIX})
else()
  set(_bamboo_bullet_args "")
  if(EMSCRIPTEN)
    set(_bamboo_bullet_args --wasm)
  endif()
  message(STATUS "Bullet: tools/build-bullet.sh ${_bamboo_bullet_args}")
  execute_process(COMMAND bash ${_bamboo_bullet_script} ${_bamboo_bullet_args}
    OUTPUT_VARIABLE _bamboo_bullet_prefix RESULT_VARIABLE _bamboo_bullet_status
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _bamboo_bullet_status EQUAL 0)
    message(FATAL_ERROR "tools/build-bullet.sh ${_bamboo_bullet_args} failed (${_bamboo_bullet_status})")
  endif()
endif()
if(NOT EXISTS "${_bamboo_bullet_prefix}/.complete")
  message(FATAL_ERROR "no finished Bullet build in '${_bamboo_bullet_prefix}' (tools/build-bullet.sh makes one)")
endif()
message(STATUS "Bullet: ${_bamboo_bullet_prefix}")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${_bamboo_bullet_prefix}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE
  "${_bamboo_bullet_prefix}/lib/libBulletDynamics.a"
  "${_bamboo_bullet_prefix}/lib/libBulletCollision.a"
  "${_bamboo_bullet_prefix}/lib/libLinearMath.a"
  platform_core_math)
