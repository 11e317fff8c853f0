# Our own code builds warning-free; libraries' headers come in as system headers.
function(bamboo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2)
endfunction()

# bamboo_library(name SOURCES ... DEPS ...): a static library of our own, warnings on.
function(bamboo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  bamboo_warnings(${name})
endfunction()
