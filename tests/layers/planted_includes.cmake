# The include rules catch what breaks them: in a copy of src/ (in a temporary
# folder of this run's own), includes that break them are planted at the top
# of files, and the check must name each at its file, line and rule; includes
# that keep them are planted too, and no file but those named below may have a
# fault.
#
#   cmake -DLAYER_TABLE=<build>/layers/layer_table.cmake -DSOURCE_DIR=<src>
#         -DCXX=<compiler> -P planted_includes.cmake
cmake_minimum_required(VERSION 3.22)

foreach(variable LAYER_TABLE SOURCE_DIR CXX)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "planted_includes.cmake: -D${variable}=… is missing")
  endif()
endforeach()
include(${LAYER_TABLE})
include(${CMAKE_CURRENT_LIST_DIR}/include_rules.cmake)

# Each case: the file of src/ @@ the lines planted at its top (\n between
# lines; none: the case only expects a fault of a file that includes a planted
# one) @@ what the fault says after "src/<file>:<line of the #include>: " (or,
# with nothing planted, after "src/<file> "); no fault expected: the planted
# lines keep the rules, and the file must have no fault at all.
set(cases
    # The window system, Xlib, the browser and the picture formats stay out of
    # the core and of the parts the hosts share.
    "hosts/words/description.cpp@@#include <SDL2/SDL.h>@@<SDL2/SDL.h>: words may include no header of SDL"
    "hosts/pointer/pointer_keys.cpp@@#include <SDL2/SDL.h>@@<SDL2/SDL.h>: pointer may include no header of SDL"
    "lessons/line/line_lesson.cpp@@#include <X11/Xlib.h>@@<X11/Xlib.h>: lessons may include no header of X11"
    "hosts/messages/messages.cpp@@#include <png.h>@@<png.h>: messages may include no header of libpng"
    "hosts/pictures/palette.cpp@@#include <zlib.h>@@<zlib.h>: picture_plans may include no header of zlib"
    "hosts/demonstration/sweep_watch.cpp@@#include <libintl.h>@@<libintl.h>: demonstration may include no header of gettext"
    "hosts/replay/replay_text.cpp@@#include <nlohmann/json.hpp>@@<nlohmann/json.hpp>: replay may include no header of nlohmann-json"
    # In a branch that this platform does not compile.
    "hosts/words/program_texts.cpp@@#if defined(__EMSCRIPTEN__)\\n#include <emscripten.h>\\n#endif@@<emscripten.h>: words may include no header of emscripten"
    # Each host keeps to its own system libraries.
    "hosts/web/web_host.cpp@@#include <SDL.h>@@<SDL.h>: web may include no header of SDL"
    "hosts/headless/outputs.cpp@@#include <emscripten.h>@@<emscripten.h>: headless may include no header of emscripten"
    # A quoted name climbs out of the file's folder into a layer it may not see.
    "hosts/words/description.cpp@@#include \"../../control/globals.h\"@@\"../../control/globals.h\" is src/control/globals.h, of control: "
    "hosts/replay/replay_text.cpp@@#include \"../../runtime/run_clock.h\"@@\"../../runtime/run_clock.h\" is src/runtime/run_clock.h, of runtime: "
    "runtime/random.cpp@@#include \"../control/globals.h\"@@\"../control/globals.h\" is src/control/globals.h, of control: "
    "control/globals.cpp@@#include \"../hosts/messages/messages.h\"@@\"../hosts/messages/messages.h\" is src/hosts/messages/messages.h, of messages: "
    "hosts/headless/script.cpp@@#include \"../sdl/key_map.h\"@@\"../sdl/key_map.h\" is src/hosts/sdl/key_map.h, of window: "
    "hosts/sdl/key_map.cpp@@#include \"../web/web_host.h\"@@\"../web/web_host.h\" is src/hosts/web/web_host.h, of web: "
    # Beside the file, in the same folder, but of another layer.
    "hosts/pictures/palette.cpp@@#include \"whole_file.h\"@@\"whole_file.h\" is src/hosts/pictures/whole_file.h, of pictures: "
    # By the name from src/, which the layer's include root does not offer.
    "hosts/demonstration/sweep_watch.cpp@@#include \"control/globals.h\"@@\"control/globals.h\" is src/control/globals.h, of control: "
    "lessons/point/point_demonstration.cpp@@#include \"hosts/pictures/png_image.h\"@@\"hosts/pictures/png_image.h\" is src/hosts/pictures/png_image.h, of pictures: "
    # A header named by a macro.
    "runtime/random.cpp@@#if defined(KISEKI_RANDOM_HEADER)\\n#include KISEKI_RANDOM_HEADER\\n#endif@@#include KISEKI_RANDOM_HEADER: a header named by a macro cannot be checked"
    # Through a header: whoever includes the icon's header reaches giflib too.
    "hosts/icon/icon.h@@#include <gif_lib.h>@@<gif_lib.h>: icon may include no header of giflib"
    "hosts/icon/icon.cpp@@@@(through its includes"
    "hosts/sdl/sdl_host.cpp@@@@(through its includes"
    # Includes that keep the rules: nothing may be said of these files.
    "hosts/pictures/png_image.cpp@@#include <zlib.h>\\n#include \"../messages/messages.h\"@@"
    "hosts/sdl/window_layout.h@@#include <SDL.h>\\n#include \"../pace/pace.h\"@@"
    "hosts/web/web_main.cpp@@#include <emscripten/emscripten.h>\\n#include \"../../runtime/run_clock.h\"@@"
    "lessons/point/point_lesson.cpp@@#include \"../../control/statements.h\"\\n#include \"runtime/shapes.h\"@@"
    "hosts/headless/play.cpp@@#include <nlohmann/json.hpp>\\n#include \"../words/description.h\"@@")

kiseki_temporary_folder(work)
set(tree ${work}/src)
file(COPY ${SOURCE_DIR}/ DESTINATION ${tree})
# A file that is no layer's.
file(MAKE_DIRECTORY ${tree}/hosts/stray)
file(WRITE ${tree}/hosts/stray/stray.h "#pragma once\n")

# Plant: each file's lines in the order of the cases, before what it held.
set(planted_files)
set(expected)
foreach(case IN LISTS cases)
  string(REPLACE "@@" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 lines)
  list(GET parts 2 says)
  string(REPLACE "\\n" ";" lines "${lines}")
  if(NOT file IN_LIST planted_files)
    list(APPEND planted_files ${file})
    set(planted_${file})
  endif()
  set(include_line)
  foreach(line IN LISTS lines)
    list(APPEND planted_${file} "${line}")
    if(line MATCHES "^#include" AND NOT include_line)
      list(LENGTH planted_${file} include_line)
    endif()
  endforeach()
  if(says STREQUAL "")
    # Kept the rules: this file must have no fault.
  elseif(include_line)
    list(APPEND expected "src/${file}:${include_line}: ${says}")
  else()
    list(APPEND expected "src/${file} ${says}")
  endif()
endforeach()
foreach(file IN LISTS planted_files)
  file(READ ${tree}/${file} content)
  list(JOIN planted_${file} "\n" top)
  file(WRITE ${tree}/${file} "${top}\n${content}")
endforeach()
list(APPEND expected "src/hosts/stray/stray.h: the file of no layer")

kiseki_check_layer_includes(${tree} ${work} ${CXX} faults checked)
file(REMOVE_RECURSE ${work})

set(misses)
foreach(fault_start IN LISTS expected)
  set(found FALSE)
  foreach(fault IN LISTS faults)
    string(FIND "${fault}" "${fault_start}" at)
    if(at EQUAL 0)
      set(found TRUE)
      break()
    endif()
  endforeach()
  if(NOT found)
    list(APPEND misses "not found: ${fault_start}…")
  endif()
endforeach()
# No fault but of a file that breaks the rules or includes one that does.
foreach(fault IN LISTS faults)
  string(REGEX MATCH "^src/([^: ]+)" named "${fault}")
  set(file ${CMAKE_MATCH_1})
  set(expected_file FALSE)
  foreach(fault_start IN LISTS expected)
    if(fault_start MATCHES "^src/([^: ]+)" AND CMAKE_MATCH_1 STREQUAL file)
      set(expected_file TRUE)
    endif()
  endforeach()
  if(NOT expected_file)
    list(APPEND misses "unexpected: ${fault}")
  endif()
endforeach()

if(misses)
  list(JOIN misses "\n  " listed)
  list(JOIN faults "\n  " all)
  message(FATAL_ERROR "The include rules missed planted faults or found others:\n  ${listed}\nAll faults:\n  ${all}")
endif()
list(LENGTH expected expected_count)
message(STATUS "${expected_count} planted faults named, in ${checked} files")
