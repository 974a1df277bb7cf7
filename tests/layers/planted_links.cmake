# Configuring fails when a target links more than its layer may, when a
# library of src/ is no layer's, or when the table names what is not there;
# and a layer added by one call is seen, and may be linked, by the layers its
# SEEN_BY names, and by no other. Each case configures (does not build) a small
# project in a temporary folder of this run's own: cmake/layers.cmake over a
# copy of src/, with targets of its own in place of src/CMakeLists.txt.
#
#   cmake -DCHECKOUT=<the checkout> -DCXX=<compiler> -P planted_links.cmake
cmake_minimum_required(VERSION 3.22)

foreach(variable CHECKOUT CXX)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "planted_links.cmake: -D${variable}=… is missing")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/include_rules.cmake)

# The runtime and the words as src/ makes them, links and all.
set(runtime_and_words [=[
add_library(kiseki_runtime STATIC runtime/random.cpp)
target_link_libraries(kiseki_runtime PUBLIC kiseki_runtime_headers)
add_library(kiseki_words STATIC hosts/words/description.cpp)
target_link_libraries(kiseki_words PUBLIC kiseki_words_headers kiseki_runtime)
]=])
# A new part of the window and the page (captions over the picture), declared by one call.
set(captions_layer "kiseki_layer(captions FOLDER hosts/captions SEES runtime TARGETS kiseki_captions SEEN_BY window web)")
set(captions [=[
add_library(kiseki_captions INTERFACE)
target_link_libraries(kiseki_captions INTERFACE kiseki_captions_headers)
]=])

# Each case: its name, a layer added to the table (or none), src/CMakeLists.txt,
# and what configuring must say when it fails (none: it must succeed).
set(case_names as_declared link_beyond_the_layer link_a_sibling library_of_no_layer seen_by
               link_by_a_layer_not_seen_by sees_what_is_not_there)
set(as_declared_layer "")
set(as_declared_lists "${runtime_and_words}")
set(as_declared_says "")

set(link_beyond_the_layer_layer "")
set(link_beyond_the_layer_lists "${runtime_and_words}target_link_libraries(kiseki_words PRIVATE kiseki_control_headers)\n")
set(link_beyond_the_layer_says
    "kiseki_words links kiseki_control_headers, but its layer may link only: kiseki_words_headers kiseki_words kiseki_core kiseki_runtime")

set(link_a_sibling_layer "")
set(link_a_sibling_lists "${runtime_and_words}add_library(kiseki_pointer INTERFACE)
target_link_libraries(kiseki_pointer INTERFACE kiseki_pointer_headers kiseki_runtime kiseki_words)\n")
set(link_a_sibling_says "kiseki_pointer links kiseki_words, but its layer may link only:")

set(library_of_no_layer_layer "")
set(library_of_no_layer_lists "${runtime_and_words}add_library(kiseki_stray INTERFACE)\n")
set(library_of_no_layer_says "kiseki_stray is a target of no layer")

set(seen_by_layer "${captions_layer}")
set(seen_by_lists "${runtime_and_words}${captions}add_library(kiseki_window INTERFACE)
target_link_libraries(kiseki_window INTERFACE kiseki_window_headers kiseki_captions)\n")
set(seen_by_says "")

set(link_by_a_layer_not_seen_by_layer "${captions_layer}")
set(link_by_a_layer_not_seen_by_lists "${runtime_and_words}${captions}add_library(kiseki_headless INTERFACE)
target_link_libraries(kiseki_headless INTERFACE kiseki_headless_headers kiseki_captions)\n")
set(link_by_a_layer_not_seen_by_says "kiseki_headless links kiseki_captions, but its layer may link only:")

set(sees_what_is_not_there_layer "kiseki_layer(captions FOLDER hosts/captions SEES runtime/no_such_header.h)")
set(sees_what_is_not_there_lists "${runtime_and_words}")
set(sees_what_is_not_there_says "kiseki_layer(captions): SEES runtime/no_such_header.h, which is no header of src/")

kiseki_temporary_folder(work)
set(misses)
foreach(case IN LISTS case_names)
  set(project ${work}/${case})
  file(COPY ${CHECKOUT}/src/ DESTINATION ${project}/src)
  file(COPY ${CHECKOUT}/cmake/layers.cmake ${CHECKOUT}/cmake/layer_files.cmake DESTINATION ${project}/cmake)
  file(MAKE_DIRECTORY ${project}/src/hosts/captions)
  file(WRITE ${project}/src/hosts/captions/caption.h "#pragma once\n#include \"runtime/run_clock.h\"\n")
  if(NOT ${case}_layer STREQUAL "")
    file(READ ${project}/cmake/layers.cmake table)
    string(FIND "${table}" "\nkiseki_make_layers()" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "cmake/layers.cmake no longer ends its table with kiseki_make_layers()")
    endif()
    string(REPLACE "\nkiseki_make_layers()" "\n${${case}_layer}\nkiseki_make_layers()" table "${table}")
    file(WRITE ${project}/cmake/layers.cmake "${table}")
  endif()
  file(WRITE ${project}/CMakeLists.txt "cmake_minimum_required(VERSION 3.22)
project(layer_links LANGUAGES CXX)
include(cmake/layers.cmake)
add_subdirectory(src)
")
  file(WRITE ${project}/src/CMakeLists.txt "${${case}_lists}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${project} -B ${project}/build -DCMAKE_CXX_COMPILER=${CXX}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${errors}")
  if(${case}_says STREQUAL "")
    if(NOT status EQUAL 0)
      list(APPEND misses "${case}: configuring failed: ${said}")
    endif()
  elseif(status EQUAL 0)
    list(APPEND misses "${case}: configuring succeeded; it should have said: ${${case}_says}")
  else()
    string(FIND "${said}" "${${case}_says}" at)
    if(at EQUAL -1)
      list(APPEND misses "${case}: configuring failed without saying \"${${case}_says}\": ${said}")
    endif()
  endif()
endforeach()

# The layer added by one call is in the window's include root, and in the
# table the include test reads: the window may include its header, the
# headless host may not.
set(project ${work}/seen_by)
if(NOT EXISTS ${project}/build/include_roots/kiseki_window_headers/hosts/captions/caption.h)
  list(APPEND misses "seen_by: the window's include root has no hosts/captions/caption.h")
endif()
if(EXISTS ${project}/build/include_roots/kiseki_headless_headers/hosts/captions/caption.h)
  list(APPEND misses "seen_by: the headless host's include root has hosts/captions/caption.h")
endif()
if(EXISTS ${project}/build/layers/layer_table.cmake)
  file(READ ${project}/src/hosts/sdl/key_map.cpp key_map)
  file(WRITE ${project}/src/hosts/sdl/key_map.cpp "#include \"hosts/captions/caption.h\"\n${key_map}")
  file(READ ${project}/src/hosts/headless/script.cpp script)
  file(WRITE ${project}/src/hosts/headless/script.cpp "#include \"hosts/captions/caption.h\"\n${script}")
  include(${project}/build/layers/layer_table.cmake)
  kiseki_check_layer_includes(${project}/src ${project}/check ${CXX} faults checked)
  set(headless_fault "src/hosts/headless/script.cpp:1: \"hosts/captions/caption.h\" is src/hosts/captions/caption.h, of captions:")
  foreach(fault IN LISTS faults)
    string(FIND "${fault}" "${headless_fault}" at)
    if(at EQUAL 0)
      set(headless_fault)
    elseif(NOT fault MATCHES "^src/hosts/headless/script.cpp ")
      list(APPEND misses "seen_by: unexpected: ${fault}")
    endif()
  endforeach()
  if(headless_fault)
    list(APPEND misses "seen_by: not found: ${headless_fault}…")
  endif()
endif()
file(REMOVE_RECURSE ${work})

if(misses)
  list(JOIN misses "\n  " listed)
  message(FATAL_ERROR "The layers' links and table are not checked as they should be:\n  ${listed}")
endif()
list(LENGTH case_names case_count)
message(STATUS "${case_count} projects configured as their layers say")
