# The core's include rules, which include paths alone cannot keep: SDL's,
# libpng's and giflib's headers sit in the system's include folder, on every
# include path.
#
#   cmake -DSOURCE_DIR=<src> -DCXX=<compiler> -DRUNTIME_INCLUDES=<a|b…>
#         -DCONTROL_INCLUDES=<…> -DLESSONS_INCLUDES=<…> -DPOINTER_INCLUDES=<…>
#         -DDEMONSTRATION_INCLUDES=<…> -DCONTROLS_INCLUDES=<…>
#         -P check_includes.cmake
#
# Every file of src/runtime, src/control and src/lessons is looked at twice:
#  - each #include line as written, in every branch of every #if (a branch
#    for one platform is not compiled on another), and
#  - every header the compiler reaches from it with its layer's include path,
#    through any chain of includes and under any spelling, by where it is.
# Neither may be a header of a window system (SDL, X11), of emscripten, of
# libpng or giflib, or of a host (src/hosts/), nor one of a layer above: the
# runtime includes nothing of control or the lessons, control nothing of the
# lessons. The pointer (src/hosts/pointer), the sweep's watch
# (src/hosts/demonstration) and the controls (src/hosts/controls), which the
# window and the page share, keep the same rules but for their own folders: no
# window system, no browser, no other host, nothing of control or the lessons. Every fault is listed; the
# test fails if there is any.
cmake_minimum_required(VERSION 3.22)

foreach(variable SOURCE_DIR CXX RUNTIME_INCLUDES CONTROL_INCLUDES LESSONS_INCLUDES POINTER_INCLUDES
                 DEMONSTRATION_INCLUDES CONTROLS_INCLUDES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_includes.cmake: -D${variable}=… is missing")
  endif()
endforeach()
file(REAL_PATH ${SOURCE_DIR} source_dir)

# Each rule: what it keeps out @@ the header's name as written @@ its path once found.
set(outside_rules
    "SDL@@^(SDL2/)?SDL[A-Za-z0-9_]*\\.h$@@/SDL2/"
    "X11@@^X11/@@/X11/"
    "emscripten@@^emscripten(\\.h$|/)@@/emscripten(\\.h$|/)"
    "libpng@@^(libpng[0-9]*/)?png(conf|libconf)?\\.h$@@/libpng[0-9]*/|/png(conf|libconf)?\\.h$"
    "giflib@@^gif_lib(_private)?\\.h$@@/gif_lib(_private)?\\.h$"
    "zlib@@^(zlib|zconf)\\.h$@@/(zlib|zconf)\\.h$"
    "a host@@(^|/)hosts/@@^${source_dir}/hosts/")
set(above_runtime "control or the lessons@@(^|/)(control|lessons)/@@^${source_dir}/(control|lessons)/")
set(above_control "the lessons@@(^|/)lessons/@@^${source_dir}/lessons/")
set(pointer_outside_rules ${outside_rules})
list(REMOVE_AT pointer_outside_rules -1)
list(APPEND pointer_outside_rules
     "another host@@(^|/)hosts/(headless|sdl|web|pictures|icon|pace)/@@^${source_dir}/hosts/(headless|sdl|web|pictures|icon|pace)/"
     "${above_runtime}")

set(faults)

# check(FILE WHERE HEADER FOUND LAYER RULES…): a fault for each rule that the
# header breaks, by its name as written (FOUND false) or its path (FOUND true);
# one for each rule and place (the first header of libpng says it, not all five).
set(reported)
macro(check file where header found layer)
  foreach(rule IN ITEMS ${ARGN})
    string(REPLACE "@@" ";" rule_parts "${rule}")
    list(GET rule_parts 0 what)
    if(${found})
      list(GET rule_parts 2 pattern)
    else()
      list(GET rule_parts 1 pattern)
    endif()
    if("${header}" MATCHES "${pattern}" AND NOT "${file}${where}@@${what}" IN_LIST reported)
      list(APPEND reported "${file}${where}@@${what}")
      file(RELATIVE_PATH shown ${source_dir}/.. ${file})
      list(APPEND faults "${shown}${where}: ${header}: ${layer} may include no header of ${what}")
    endif()
  endforeach()
endmacro()

set(checked 0)
foreach(layer runtime control lessons pointer demonstration controls)
  string(TOUPPER ${layer} upper)
  string(REPLACE "|" ";" include_dirs "${${upper}_INCLUDES}")
  set(include_flags)
  foreach(dir IN LISTS include_dirs)
    list(APPEND include_flags -I${dir})
  endforeach()
  set(rules ${outside_rules})
  set(folder ${layer})
  if(layer STREQUAL "pointer" OR layer STREQUAL "demonstration" OR layer STREQUAL "controls")
    set(rules ${pointer_outside_rules})
    set(folder hosts/${layer})
  elseif(layer STREQUAL "runtime")
    list(APPEND rules "${above_runtime}")
  elseif(layer STREQUAL "control")
    list(APPEND rules "${above_control}")
  endif()

  file(GLOB_RECURSE files ${source_dir}/${folder}/*.h ${source_dir}/${folder}/*.cpp)
  if(NOT files)
    list(APPEND faults "src/${folder}: no files found")
  endif()
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    # As written.
    file(STRINGS ${file} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include(_next)?[ \t]*(.*)$")
        set(target "${CMAKE_MATCH_2}")
        if(target MATCHES "^[<\"]([^>\"]*)[>\"]")
          check(${file} ":${number}" "${CMAKE_MATCH_1}" FALSE ${layer} ${rules})
        else()
          file(RELATIVE_PATH shown ${source_dir}/.. ${file})
          list(APPEND faults "${shown}:${number}: #include ${target}: a header named by a macro cannot be checked")
        endif()
      endif()
    endforeach()
    # As the compiler finds them (-MG: a header it cannot find is listed as written).
    execute_process(
      COMMAND ${CXX} -std=c++20 -x c++ -M -MG ${include_flags} ${file}
      OUTPUT_VARIABLE dependencies ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      file(RELATIVE_PATH shown ${source_dir}/.. ${file})
      list(APPEND faults "${shown}: the compiler could not list its includes: ${errors}")
      continue()
    endif()
    string(REPLACE "\\\n" " " dependencies "${dependencies}")
    string(REGEX REPLACE "[ \t\r\n]+" ";" dependencies "${dependencies}")
    list(POP_FRONT dependencies)  # the object file's name
    foreach(dependency IN LISTS dependencies)
      if(dependency STREQUAL "" OR dependency STREQUAL file)
        continue()
      endif()
      if(IS_ABSOLUTE ${dependency})
        # Where a link of an include root leads: the folder it stands for.
        file(REAL_PATH ${dependency} found)
        check(${file} " (through its includes)" "${found}" TRUE ${layer} ${rules})
        if(NOT found STREQUAL dependency)
          check(${file} " (through its includes)" "${dependency}" TRUE ${layer} ${rules})
        endif()
      else()
        check(${file} " (through its includes, not found)" "${dependency}" FALSE ${layer} ${rules})
      endif()
    endforeach()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES faults)
list(LENGTH faults fault_count)
if(fault_count GREATER 0)
  list(JOIN faults "\n  " listed)
  message(FATAL_ERROR "${fault_count} include(s) break the layers' rules:\n  ${listed}")
endif()
message(STATUS "${checked} files of src/runtime, src/control, src/lessons and src/hosts/pointer keep the layers' include rules")
