# The layers' include rules, checked on a tree of sources (src/ or a copy of
# it): for check_includes.cmake and planted_includes.cmake, in script mode,
# after the table that the build writes (cmake/layers.cmake) is included.
#
# Every .h and .cpp file must be one layer's. Each file is looked at twice:
#  - each #include line as written, in every branch of every #if (a branch
#    for one platform is not compiled on another), and
#  - every header the compiler reaches from it with its layer's include root,
#    through any chain of includes and under any spelling.
# A header of the tree must be one its layer sees: its own, one of a layer it
# sees, or a single header it sees. A quoted name is looked for beside the
# including file first, as the compiler does, so "../../control/globals.h"
# lands where it climbs to, whatever the include path. A header of a system
# library (kiseki_system_headers) must be of a group that the layer's SYSTEM
# names. Every fault is listed.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/layer_files.cmake)

# kiseki_temporary_folder(OUT): a new folder of its own under the system's
# temporary folder.
function(kiseki_temporary_folder out)
  set(base "$ENV{TMPDIR}")
  if(NOT base)
    set(base /tmp)
  endif()
  execute_process(
    COMMAND mktemp -d ${base}/kiseki-layers.XXXXXXXX
    OUTPUT_VARIABLE folder RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "mktemp -d could not make a folder under ${base}")
  endif()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# kiseki_resolve_include(NAME QUOTED FILE_DIR SOURCE_DIR KIND PATH): where an
# #include of NAME from a file of FILE_DIR lands. KIND is SOURCE (PATH relative
# to SOURCE_DIR: the include roots mirror it), SYSTEM (PATH outside the tree)
# or NAME (not found: only the name can say what it is).
function(kiseki_resolve_include name quoted file_dir source_dir kind_out path_out)
  set(kind NAME)
  set(path "${name}")
  cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY ${file_dir} NORMALIZE OUTPUT_VARIABLE beside)
  cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE in_tree)
  string(REGEX MATCH "^[^/]+/" first_folder "${name}")
  if(quoted AND EXISTS ${beside} AND NOT IS_DIRECTORY ${beside})
    file(REAL_PATH ${beside} found)
  elseif(NOT name MATCHES "^\\.\\.?/" AND EXISTS ${in_tree} AND NOT IS_DIRECTORY ${in_tree})
    set(found ${in_tree})
  elseif(quoted AND name MATCHES "^\\.\\.?/")
    # Climbs from the file to nothing that exists: where it climbs to still says whose it would be.
    set(found ${beside})
  elseif(first_folder AND IS_DIRECTORY ${source_dir}/${first_folder})
    set(found ${in_tree})
  else()
    set(found)
  endif()
  if(found)
    cmake_path(IS_PREFIX source_dir "${found}" NORMALIZE inside)
    if(inside)
      set(kind SOURCE)
      file(RELATIVE_PATH path ${source_dir} ${found})
    else()
      set(kind SYSTEM)
      set(path ${found})
    endif()
  endif()
  set(${kind_out} ${kind} PARENT_SCOPE)
  set(${path_out} "${path}" PARENT_SCOPE)
endfunction()

# kiseki_check_include(WHERE SPELLED KIND PATH): a fault (appended to `faults`
# in the caller's scope) for each rule of `layer` that the header breaks, once
# for each place and rule (`reported`). SPELLED is the #include as written, or
# empty for a header the compiler reached. Reads `visible_<path>`,
# `owner_<path>`, `sight` and `forbidden` from the caller.
function(kiseki_check_include where spelled kind path)
  if(kind STREQUAL "SOURCE")
    if(NOT visible_${path} AND NOT "${where}@@${path}" IN_LIST reported)
      list(APPEND reported "${where}@@${path}")
      set(whose "of no layer")
      if(DEFINED owner_${path})
        set(whose "of ${owner_${path}}")
      endif()
      set(header "src/${path}")
      if(NOT spelled STREQUAL "")
        set(header "${spelled} is src/${path}")
      endif()
      list(APPEND faults "${where}: ${header}, ${whose}: ${layer} sees only ${sight}")
    endif()
  else()
    set(header "${spelled}")
    if(spelled STREQUAL "")
      set(header "${path}")
    endif()
    foreach(group IN LISTS forbidden)
      set(breaks FALSE)
      if(kind STREQUAL "NAME" AND path MATCHES "${KISEKI_SYSTEM_HEADERS_${group}_NAMES}")
        set(breaks TRUE)
      elseif(kind STREQUAL "SYSTEM" AND NOT KISEKI_SYSTEM_HEADERS_${group}_PATHS STREQUAL ""
             AND path MATCHES "${KISEKI_SYSTEM_HEADERS_${group}_PATHS}")
        set(breaks TRUE)
      endif()
      if(breaks AND NOT "${where}@@${group}" IN_LIST reported)
        list(APPEND reported "${where}@@${group}")
        list(APPEND faults "${where}: ${header}: ${layer} may include no header of ${group}")
      endif()
    endforeach()
  endif()
  set(faults "${faults}" PARENT_SCOPE)
  set(reported "${reported}" PARENT_SCOPE)
endfunction()

# kiseki_check_layer(LAYER SOURCE_DIR ROOTS CXX): the faults of LAYER's files,
# appended to `faults` in the caller's scope, and their number to `checked`.
function(kiseki_check_layer layer source_dir roots cxx)
  kiseki_layer_visible(${layer} visible)
  foreach(path IN LISTS visible)
    set(visible_${path} TRUE)
  endforeach()
  set(sight "its own files")
  if(KISEKI_LAYER_${layer}_SEES)
    list(JOIN KISEKI_LAYER_${layer}_SEES " " seen)
    string(APPEND sight " and ${seen}")
  endif()
  set(forbidden ${KISEKI_SYSTEM_HEADER_GROUPS})
  if(KISEKI_LAYER_${layer}_SYSTEM)
    list(REMOVE_ITEM forbidden ${KISEKI_LAYER_${layer}_SYSTEM})
  endif()
  set(root ${roots}/kiseki_${layer}_headers)
  kiseki_make_include_root(${root} ${source_dir} ${visible})

  set(reported)
  foreach(own IN LISTS KISEKI_LAYER_${layer}_OWN)
    set(file ${source_dir}/${own})
    get_filename_component(file_dir ${file} DIRECTORY)
    math(EXPR checked "${checked} + 1")
    # As written.
    file(STRINGS ${file} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include(_next)?[ \t]*(.*)$")
        set(target "${CMAKE_MATCH_2}")
        if(target MATCHES "^([<\"])([^>\"]*)[>\"]")
          set(name "${CMAKE_MATCH_2}")
          set(quoted FALSE)
          set(spelled "<${name}>")
          if(CMAKE_MATCH_1 STREQUAL "\"")
            set(quoted TRUE)
            set(spelled "\"${name}\"")
          endif()
          kiseki_resolve_include("${name}" ${quoted} ${file_dir} ${source_dir} kind path)
          kiseki_check_include("src/${own}:${number}" "${spelled}" ${kind} "${path}")
        else()
          list(APPEND faults "src/${own}:${number}: #include ${target}: a header named by a macro cannot be checked")
        endif()
      endif()
    endforeach()
    # As the compiler finds them (-MG: a header it cannot find is listed as written).
    execute_process(
      COMMAND ${cxx} -std=c++20 -x c++ -M -MG -I${root} ${file}
      OUTPUT_VARIABLE dependencies ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      list(APPEND faults "src/${own}: the compiler could not list its includes: ${errors}")
      continue()
    endif()
    string(REPLACE "\\\n" " " dependencies "${dependencies}")
    string(REGEX REPLACE "[ \t\r\n]+" ";" dependencies "${dependencies}")
    list(POP_FRONT dependencies) # the object file's name
    foreach(dependency IN LISTS dependencies)
      if(dependency STREQUAL "" OR dependency STREQUAL file)
        continue()
      endif()
      if(IS_ABSOLUTE ${dependency})
        # Through a link of the include root: the file it stands for.
        file(REAL_PATH ${dependency} found)
        cmake_path(IS_PREFIX source_dir "${found}" NORMALIZE inside)
        if(inside)
          file(RELATIVE_PATH path ${source_dir} ${found})
          kiseki_check_include("src/${own} (through its includes)" "" SOURCE "${path}")
        else()
          kiseki_check_include("src/${own} (through its includes)" "" SYSTEM "${found}")
        endif()
      else()
        kiseki_resolve_include("${dependency}" TRUE ${file_dir} ${source_dir} kind path)
        kiseki_check_include("src/${own} (through its includes, not found)" "${dependency}" ${kind} "${path}")
      endif()
    endforeach()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
  set(checked ${checked} PARENT_SCOPE)
endfunction()

# kiseki_check_layer_includes(SOURCE_DIR WORK_DIR CXX FAULTS CHECKED): every
# fault of the tree SOURCE_DIR in FAULTS, the number of files checked in
# CHECKED; the include roots are made in WORK_DIR.
function(kiseki_check_layer_includes source_dir work_dir cxx faults_out checked_out)
  file(REAL_PATH ${source_dir} source_dir)
  kiseki_layer_files(${source_dir})
  set(faults ${KISEKI_LAYER_FILE_FAULTS})
  foreach(layer IN LISTS KISEKI_LAYERS)
    foreach(path IN LISTS KISEKI_LAYER_${layer}_OWN)
      set(owner_${path} ${layer})
    endforeach()
  endforeach()
  set(patterns)
  foreach(pattern IN LISTS KISEKI_LAYER_SOURCE_PATTERNS)
    list(APPEND patterns ${source_dir}/${pattern})
  endforeach()
  file(GLOB_RECURSE every_file RELATIVE ${source_dir} ${patterns})
  foreach(path IN LISTS every_file)
    if(NOT DEFINED owner_${path})
      list(APPEND faults "src/${path}: the file of no layer (cmake/layers.cmake gives each layer's FOLDER or FILES)")
    endif()
  endforeach()
  set(checked 0)
  foreach(layer IN LISTS KISEKI_LAYERS)
    kiseki_check_layer(${layer} ${source_dir} ${work_dir}/include_roots ${cxx})
  endforeach()
  list(REMOVE_DUPLICATES faults)
  set(${faults_out} "${faults}" PARENT_SCOPE)
  set(${checked_out} ${checked} PARENT_SCOPE)
endfunction()
