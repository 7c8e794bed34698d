# Run with cmake -P, given PYTHON, CHECKER and TREE (a scratch directory).
# Plants a small tree: a draw/ file that includes the game, an app/ file that
# includes a host, the library's layers reaching up their chain (app/ to
# draw/ and sound/, sound/ to draw/), and a layer's writable records included
# from outside it (draw/ taking app's, the game draw's), beside includes the
# rules allow: draw/ on sound/ and app/ and its own records, sound/ on app/,
# app/ on its hooks.
file(REMOVE_RECURSE "${TREE}")
file(WRITE "${TREE}/draw/blit.cpp" "#include \"draw/blit.h\"\n#include <vector>\n#include \"game/game.h\"\n")
file(WRITE "${TREE}/app/keyboard.cpp"
     "#include \"app/keyboard.h\"\n#include \"app/layer_hooks.h\"\n#include \"platform/host/host.h\"\n")
file(WRITE "${TREE}/app/report.cpp" "#include \"draw/display.h\"\n#include \"sound/music.h\"\n")
file(WRITE "${TREE}/sound/music_play.cpp" "#include \"app/shell.h\"\n#include \"draw/present.h\"\n")
file(WRITE "${TREE}/draw/library.cpp"
     "#include \"sound/music.h\"\n#include \"app/layer_hooks.h\"\n#include \"app/records.h\"\n")
file(WRITE "${TREE}/game/scene_change.cpp" "#include \"draw/present.h\"\n#include \"draw/records.h\"\n")
file(WRITE "${TREE}/draw/present.cpp" "#include \"draw/records.h\"\n")
file(WRITE "${TREE}/tests/app/keyboard_test.cpp"
     "#include <gtest/gtest.h>\n#include \"platform/host/headless/headless_host.h\"\n")

execute_process(COMMAND "${PYTHON}" "${CHECKER}" --enforce --root "${TREE}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "the check gave ${code} on a tree that breaks the rules, not 1:\n${out}${err}")
endif()
foreach(line [[draw/blit.cpp:3: includes "game/game.h"]] [[app/keyboard.cpp:3: includes "platform/host/host.h"]]
             [[app/report.cpp:1: includes "draw/display.h"]] [[app/report.cpp:2: includes "sound/music.h"]]
             [[sound/music_play.cpp:2: includes "draw/present.h"]] [[draw/library.cpp:3: includes "app/records.h"]]
             [[game/scene_change.cpp:2: includes "draw/records.h"]])
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name ${line}:\n${out}")
  endif()
endforeach()
string(REGEX MATCHALL "includes" named "${out}")
list(LENGTH named count)
if(NOT count EQUAL 7)
  message(FATAL_ERROR "the check named ${count} includes, not the 7 planted ones:\n${out}")
endif()

# Without --enforce it reports the same and succeeds.
execute_process(COMMAND "${PYTHON}" "${CHECKER}" --root "${TREE}" RESULT_VARIABLE code OUTPUT_VARIABLE out)
if(NOT code EQUAL 0 OR NOT out MATCHES "7 include\\(s\\) outside the layer rules")
  message(FATAL_ERROR "report mode gave ${code}:\n${out}")
endif()

# The same tree without the seven lines passes.
file(WRITE "${TREE}/draw/blit.cpp" "#include \"draw/blit.h\"\n#include <vector>\n")
file(WRITE "${TREE}/app/keyboard.cpp" "#include \"app/keyboard.h\"\n#include \"app/layer_hooks.h\"\n")
file(WRITE "${TREE}/app/report.cpp" "#include \"app/report.h\"\n")
file(WRITE "${TREE}/sound/music_play.cpp" "#include \"app/shell.h\"\n")
file(WRITE "${TREE}/draw/library.cpp" "#include \"sound/music.h\"\n#include \"app/layer_hooks.h\"\n")
file(WRITE "${TREE}/game/scene_change.cpp" "#include \"draw/present.h\"\n")
execute_process(COMMAND "${PYTHON}" "${CHECKER}" --enforce --root "${TREE}" RESULT_VARIABLE code OUTPUT_VARIABLE out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the check gave ${code} on a tree within the rules:\n${out}")
endif()

# A library's header outside the folders that wrap it is refused too.
file(WRITE "${TREE}/draw/blit.cpp" "#include \"draw/blit.h\"\n#include <SDL2/SDL.h>\n")
execute_process(COMMAND "${PYTHON}" "${CHECKER}" --enforce --root "${TREE}" RESULT_VARIABLE code OUTPUT_VARIABLE out)
if(NOT code EQUAL 1 OR NOT out MATCHES "draw/blit.cpp:2: includes <SDL2/SDL.h>")
  message(FATAL_ERROR "the check gave ${code} on SDL included from draw/:\n${out}")
endif()
