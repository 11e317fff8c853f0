# Runs cmake/CheckLayers.cmake on a small game with three libraries (sound ← fighters ← flow), once
# unbroken and once for each way a layer can be broken.
#   cmake -DCHECK=<checkout>/cmake/CheckLayers.cmake -DWORK=<scratch folder> -P CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.25)

# Writes the unbroken tree into ${WORK}/<case>, then the case's one changed file.
function(write_tree dir changed_file changed_text)
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/platform/core/Log.h" "#pragma once\n")
  file(WRITE "${dir}/platform/audio/internal/Device.cpp" "#include <AL/al.h>\n#include \"platform/core/Log.h\"\n")
  file(WRITE "${dir}/HyperCasual/Scripts/Sound.h" "#pragma once\n#include \"platform/core/Log.h\"\n")
  file(WRITE "${dir}/Assets/Scripts/Fighter.h" "#pragma once\n#include \"HyperCasual/Scripts/Sound.h\"\n")
  file(WRITE "${dir}/Assets/Scripts/Main.h" "#pragma once\n#include \"Assets/Scripts/Fighter.h\"\n")
  file(WRITE "${dir}/Assets/Scripts/Main.cpp" "#include \"Assets/Scripts/Main.h\"\n#include <nlohmann/json.hpp>\n")
  file(WRITE "${dir}/GameLibraries.cmake" "set(BAMBOO_GAME_LIBRARIES game_sound game_fighters game_flow)
set(game_sound_FILES HyperCasual/Scripts/Sound.h)
set(game_sound_USES)
set(game_fighters_FILES Assets/Scripts/Fighter.h)
set(game_fighters_USES game_sound)
set(game_flow_FILES Assets/Scripts/Main.h Assets/Scripts/Main.cpp)
set(game_flow_USES game_fighters game_sound)
")
  if(changed_file)
    file(WRITE "${dir}/${changed_file}" "${changed_text}")
  endif()
endfunction()

# case name | file written over the unbroken tree | its text | what the check must say
set(cases
  "unbroken|||layers kept"
  "library header|Assets/Scripts/Fighter.h|#include <SDL.h>\n|Assets/Scripts/Fighter.h: #include <SDL.h>"
  "library header in a shared platform header|platform/core/Log.h|#include \"curl/curl.h\"\n|platform/core/Log.h: #include \"curl/curl.h\""
  "fighters reach the flow|Assets/Scripts/Fighter.h|#include \"Assets/Scripts/Main.h\"\n|Assets/Scripts/Fighter.h: \"Assets/Scripts/Main.h\" (game_fighters does not link game_flow)"
  "sound reaches the fighters|HyperCasual/Scripts/Sound.h|#include \"Assets/Scripts/Fighter.h\"\n|HyperCasual/Scripts/Sound.h: \"Assets/Scripts/Fighter.h\" (game_sound does not link game_fighters)"
  "platform reaches the game|platform/core/Log.h|#include \"HyperCasual/Scripts/Sound.h\"\n|platform/core/Log.h: \"HyperCasual/Scripts/Sound.h\" (the platform knows no game code)"
  "a short name|Assets/Scripts/Main.cpp|#include \"Main.h\"\n|Assets/Scripts/Main.cpp: \"Main.h\" (write our headers from the source root)"
  "a header in no library|Assets/Scripts/Stray.h|#pragma once\n|Assets/Scripts/Stray.h: in no game library")

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 text)
  list(GET fields 3 expected)
  string(REPLACE "\\n" "\n" text "${text}")
  math(EXPR index "${index} + 1")
  set(dir "${WORK}/${index}")
  write_tree("${dir}" "${file}" "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir} -DLIBRARIES=${dir}/GameLibraries.cmake -P ${CHECK}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(APPEND out "${err}")
  # The check's message is wrapped at its own width: compare with runs of white space folded.
  string(REGEX REPLACE "[ \t\n]+" " " folded "${out}")
  string(FIND "${folded}" "${expected}" at)
  if(name STREQUAL "unbroken")
    set(want_failure FALSE)
  else()
    set(want_failure TRUE)
  endif()
  if(want_failure AND status EQUAL 0)
    string(APPEND failures "\n  ${name}: the check passed")
  elseif(NOT want_failure AND NOT status EQUAL 0)
    string(APPEND failures "\n  ${name}: the check failed:\n${out}")
  elseif(at EQUAL -1)
    string(APPEND failures "\n  ${name}: expected \"${expected}\" in:\n${out}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "the layer check missed:${failures}")
endif()
list(LENGTH cases count)
message(STATUS "the layer check told all ${count} cases apart")
