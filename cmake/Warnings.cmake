# Our own code builds warning-free; libraries' headers come in as system headers. With
# BAMBOO_WERROR (CI turns it on: tools/test.sh) a warning in our code fails the build; code we do
# not own is never built with it.
option(BAMBOO_WERROR "Treat warnings in our own code as errors" OFF)
function(bamboo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2)
  if(BAMBOO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# bamboo_library(name SOURCES ... [PUBLIC ...] [DEPS ...]): a static library of our own, warnings
# on. PUBLIC: what its headers include, so its users get it too; DEPS: what only its sources use
# (linked, but its headers and include paths stay out of the users' reach: a game file cannot
# include SDL, OpenAL, curl or Bullet). Our headers are included from the source root
# ("platform/core/Log.h"), which every library of ours passes on.
function(bamboo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_DEPS})
  bamboo_warnings(${name})
endfunction()
