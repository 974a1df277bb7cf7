# The layers: each declared once, in the table below, by kiseki_layer. From
# that one declaration
#  - the build makes the layer's include root: a folder of the build tree
#    (include_roots/kiseki_<NAME>_headers/) with links to the headers of src/
#    its files may include, carried by the INTERFACE library of the same name,
#    so that a file includes "runtime/runtime.h" as it would from src/, while a
#    header it may not see is on no include path of its targets (unless a
#    library they link offers it: the test holds each file to its own root);
#  - configuring fails when one of its targets links more than it may;
#  - the test `layer_includes` (tests/layers/) checks every #include of its
#    files: the headers of src/ they reach, by any path (a quoted
#    "../../control/globals.h" is found beside the file, whatever the include
#    path), and the system libraries' headers, which are on every include path.
include(${CMAKE_CURRENT_LIST_DIR}/layer_files.cmake)

set(KISEKI_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include_roots)
# The table as the test reads it.
set(KISEKI_LAYER_TABLE ${PROJECT_BINARY_DIR}/layers/layer_table.cmake)

# kiseki_system_headers(GROUP NAMES REGEX [PATHS REGEX]): the headers of a
# system library, by the name an #include gives (NAMES) and by where the
# compiler finds them (PATHS; none when the C++ library itself includes them).
# A layer includes none of them unless its SYSTEM names GROUP.
function(kiseki_system_headers group)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAMES;PATHS" "")
  set_property(GLOBAL APPEND PROPERTY KISEKI_SYSTEM_HEADER_GROUPS ${group})
  set_property(GLOBAL PROPERTY KISEKI_SYSTEM_HEADERS_${group}_NAMES "${arg_NAMES}")
  set_property(GLOBAL PROPERTY KISEKI_SYSTEM_HEADERS_${group}_PATHS "${arg_PATHS}")
endfunction()

# kiseki_layer(NAME [FOLDER PATH] [FILES GLOB…] [SEES WHAT…] [SEEN_BY LAYER…]
#              [SYSTEM GROUP…] [TARGETS TARGET…] [LINKS TARGET…])
#   FOLDER   its files: every .h and .cpp under src/PATH, but for those that
#            another layer names in FILES;
#   FILES    its files: those that match the globs (relative to src/);
#   SEES     what else its files may include: whole layers (a name), or single
#            headers (a path of src/); whoever includes a header of it must
#            see what that header includes in turn, as nothing is passed on;
#   SEEN_BY  the layers that may include all of it and link its targets, as
#            though each named it in SEES and its targets in LINKS;
#   SYSTEM   the system libraries whose headers it may include;
#   TARGETS  its targets, each of which may link only its include root's
#            library, the layer's own targets and LINKS.
function(kiseki_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "FILES;SEES;SEEN_BY;SYSTEM;TARGETS;LINKS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kiseki_layer(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  get_property(layers GLOBAL PROPERTY KISEKI_LAYERS)
  if(name IN_LIST layers)
    message(FATAL_ERROR "kiseki_layer(${name}): declared twice")
  endif()
  if(arg_FOLDER AND NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${arg_FOLDER})
    message(FATAL_ERROR "kiseki_layer(${name}): src/${arg_FOLDER} is no folder")
  endif()
  set_property(GLOBAL APPEND PROPERTY KISEKI_LAYERS ${name})
  foreach(field FOLDER FILES SEES SEEN_BY SYSTEM TARGETS LINKS)
    set_property(GLOBAL PROPERTY KISEKI_LAYER_${name}_${field} "${arg_${field}}")
  endforeach()
endfunction()

# The system libraries that only some layers may use.
kiseki_system_headers(SDL NAMES "^(SDL2/)?SDL[A-Za-z0-9_]*\\.h$" PATHS "/SDL2/")
kiseki_system_headers(X11 NAMES "^X11/" PATHS "/X11/")
kiseki_system_headers(emscripten NAMES "^emscripten(\\.h$|/)" PATHS "/emscripten(\\.h$|/)")
kiseki_system_headers(libpng NAMES "^(libpng[0-9]*/)?png(conf|libconf)?\\.h$" PATHS "/libpng[0-9]*/|/png(conf|libconf)?\\.h$")
kiseki_system_headers(giflib NAMES "^gif_lib(_private)?\\.h$" PATHS "/gif_lib(_private)?\\.h$")
kiseki_system_headers(zlib NAMES "^(zlib|zconf)\\.h$" PATHS "/(zlib|zconf)\\.h$")
# The C++ library's <locale> includes libintl.h itself: the name alone counts.
kiseki_system_headers(gettext NAMES "^libintl\\.h$")
kiseki_system_headers(nlohmann-json NAMES "^nlohmann/" PATHS "/nlohmann/")
kiseki_system_headers(cairo NAMES "^cairo" PATHS "/cairo/")

# The core: no window system, no picture file format, no host. The runtime sees
# itself alone; control sees the runtime; the lessons see control and the
# runtime. Control and the lessons are compiled apart and linked as the core,
# which shows the hosts the runtime and the entry points they start the program
# at.
kiseki_layer(runtime FOLDER runtime TARGETS kiseki_runtime)
kiseki_layer(control FOLDER control SEES runtime TARGETS kiseki_control)
kiseki_layer(lessons FOLDER lessons SEES control runtime TARGETS kiseki_lessons)
# The figure model: the one header of the lessons that the host parts may read,
# made of the lessons' variables by the lessons' own code (in kiseki_core), with
# the figure's fixed values that control, the lessons and the model share.
kiseki_layer(figure_constants FILES control/figure_constants.h
             SEEN_BY control lessons figure_model core words pointer demonstration vector vector_pdf headless window web)
kiseki_layer(figure_model FILES lessons/figure_model.h SEES runtime
             SEEN_BY lessons core words pointer demonstration vector vector_pdf headless window web)
kiseki_layer(core SEES control/entry_points.h runtime TARGETS kiseki_core LINKS kiseki_runtime)

# The parts the hosts share, each without any window system or browser.
# The pictures' plans are plain C++ (the web build has them too), with the
# picture types of the runtime; the native pictures add zlib and giflib.
kiseki_layer(picture_plans FILES hosts/pictures/palette.* hosts/pictures/png_format.* hosts/pictures/gif_plan.*
             SEES runtime/screen.h TARGETS kiseki_picture_plans)
kiseki_layer(messages FOLDER hosts/messages SYSTEM gettext TARGETS kiseki_messages)
kiseki_layer(pictures FOLDER hosts/pictures SEES picture_plans messages runtime/screen.h SYSTEM zlib giflib
             TARGETS kiseki_pictures LINKS kiseki_picture_plans kiseki_messages ZLIB::ZLIB GIF::GIF Threads::Threads)
kiseki_layer(icon FOLDER hosts/icon SEES runtime/screen.h TARGETS kiseki_icon)
kiseki_layer(pace FOLDER hosts/pace SEES runtime)
kiseki_layer(words FOLDER hosts/words SEES runtime TARGETS kiseki_words LINKS kiseki_core kiseki_runtime)
kiseki_layer(pointer FOLDER hosts/pointer SEES runtime TARGETS kiseki_pointer LINKS kiseki_core kiseki_runtime)
# A run's record and the key codes it names, all the replay text sees of the runtime.
kiseki_layer(replay FOLDER hosts/replay SEES runtime/run_record.h runtime/keyboard.h TARGETS kiseki_replay)
kiseki_layer(demonstration FOLDER hosts/demonstration SEES runtime TARGETS kiseki_demonstration LINKS kiseki_core kiseki_runtime)
# The teacher's controls (hold, step, show again), a run anew from a record and
# the clock value of --time and ?time=: every host's.
# The picture as vectors: the typed figure and its SVG, plain C++ (the page has
# it too); its PDF through cairo, native only.
kiseki_layer(vector FOLDER hosts/vector SEES runtime words picture_plans TARGETS kiseki_vector
             LINKS kiseki_picture_plans kiseki_words kiseki_core kiseki_runtime SEEN_BY headless window web)
kiseki_layer(vector_pdf FOLDER hosts/vector_pdf SEES vector runtime words SYSTEM cairo TARGETS kiseki_vector_pdf
             LINKS kiseki_vector PkgConfig::CAIRO SEEN_BY headless window)
kiseki_layer(controls FOLDER hosts/controls SEES runtime TARGETS kiseki_controls SEEN_BY headless window web)

# The hosts: only the window includes SDL's and Xlib's headers, only the page
# emscripten's.
kiseki_layer(headless FOLDER hosts/headless
             SEES runtime control/entry_points.h picture_plans pictures messages words replay SYSTEM nlohmann-json
             TARGETS kiseki_headless kiseki-play
             LINKS kiseki_core kiseki_pictures kiseki_messages kiseki_words kiseki_replay nlohmann_json::nlohmann_json)
kiseki_layer(window FOLDER hosts/sdl
             SEES runtime control/entry_points.h picture_plans pictures messages words icon pace pointer replay demonstration
             SYSTEM SDL X11 TARGETS kiseki_window kiseki
             LINKS kiseki_core kiseki_pictures kiseki_messages kiseki_icon kiseki_pointer kiseki_replay
                   kiseki_demonstration SDL2::SDL2 X11::X11)
kiseki_layer(web FOLDER hosts/web
             SEES runtime control/entry_points.h picture_plans pace words pointer replay demonstration
             SYSTEM emscripten TARGETS kiseki_web_host kiseki-web
             LINKS kiseki_core kiseki_picture_plans kiseki_words kiseki_pointer kiseki_replay kiseki_demonstration)

# kiseki_check_links(TARGET ALLOWED…): configuring fails when TARGET links (or
# hands on to what links it) anything but the ALLOWED targets.
function(kiseki_check_links target)
  get_target_property(type ${target} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${target} LINK_LIBRARIES)
    if(own)
      list(APPEND links ${own})
    endif()
  endif()
  get_target_property(handed_on ${target} INTERFACE_LINK_LIBRARIES)
  if(handed_on)
    list(APPEND links ${handed_on})
  endif()
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(NOT link IN_LIST ARGN)
      list(JOIN ARGN " " allowed)
      message(FATAL_ERROR "${target} links ${link}, but its layer may link only: ${allowed}")
    endif()
  endforeach()
endfunction()

# The library targets made in DIRECTORY and the folders under it.
function(kiseki_libraries_under directory out)
  set(libraries)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "_LIBRARY$")
      list(APPEND libraries ${target})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    kiseki_libraries_under(${folder} below)
    list(APPEND libraries ${below})
  endforeach()
  set(${out} "${libraries}" PARENT_SCOPE)
endfunction()

# At the end of configuring, when every target is made: each declared target
# (of those this build makes) links only what its layer may, and every library
# of src/ is a layer's.
function(kiseki_check_layer_links)
  get_property(layers GLOBAL PROPERTY KISEKI_LAYERS)
  set(declared)
  foreach(layer IN LISTS layers)
    get_property(targets GLOBAL PROPERTY KISEKI_LAYER_${layer}_TARGETS)
    get_property(links GLOBAL PROPERTY KISEKI_LAYER_${layer}_LINKS)
    list(APPEND declared ${targets})
    foreach(target IN LISTS targets)
      if(TARGET ${target})
        kiseki_check_links(${target} kiseki_${layer}_headers ${targets} ${links})
      endif()
    endforeach()
  endforeach()
  kiseki_libraries_under(${PROJECT_SOURCE_DIR}/src libraries)
  foreach(library IN LISTS libraries)
    if(NOT library IN_LIST declared)
      message(FATAL_ERROR "${library} is a target of no layer: name it in TARGETS of its layer (cmake/layers.cmake)")
    endif()
  endforeach()
endfunction()

# Every layer's include root and its library, the table for the test, and the
# check of the links once the targets are made.
function(kiseki_make_layers)
  get_property(KISEKI_LAYERS GLOBAL PROPERTY KISEKI_LAYERS)
  get_property(groups GLOBAL PROPERTY KISEKI_SYSTEM_HEADER_GROUPS)
  foreach(layer IN LISTS KISEKI_LAYERS)
    foreach(field FOLDER FILES SEES SYSTEM TARGETS LINKS)
      get_property(KISEKI_LAYER_${layer}_${field} GLOBAL PROPERTY KISEKI_LAYER_${layer}_${field})
    endforeach()
  endforeach()
  # SEEN_BY, as the layers it names would say it.
  foreach(layer IN LISTS KISEKI_LAYERS)
    get_property(seen_by GLOBAL PROPERTY KISEKI_LAYER_${layer}_SEEN_BY)
    foreach(viewer IN LISTS seen_by)
      if(NOT viewer IN_LIST KISEKI_LAYERS)
        message(FATAL_ERROR "kiseki_layer(${layer}): SEEN_BY ${viewer}, which is no layer")
      endif()
      list(APPEND KISEKI_LAYER_${viewer}_SEES ${layer})
      list(APPEND KISEKI_LAYER_${viewer}_LINKS ${KISEKI_LAYER_${layer}_TARGETS})
    endforeach()
  endforeach()
  foreach(layer IN LISTS KISEKI_LAYERS)
    foreach(seen IN LISTS KISEKI_LAYER_${layer}_SEES)
      if(seen MATCHES "/")
        if(NOT seen MATCHES "\\.h$" OR NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${seen})
          message(FATAL_ERROR "kiseki_layer(${layer}): SEES ${seen}, which is no header of src/")
        endif()
      elseif(NOT seen IN_LIST KISEKI_LAYERS)
        message(FATAL_ERROR "kiseki_layer(${layer}): SEES ${seen}, which is no layer")
      endif()
    endforeach()
    foreach(group IN LISTS KISEKI_LAYER_${layer}_SYSTEM)
      if(NOT group IN_LIST groups)
        message(FATAL_ERROR "kiseki_layer(${layer}): SYSTEM ${group}, which kiseki_system_headers does not name")
      endif()
    endforeach()
  endforeach()

  kiseki_layer_files(${PROJECT_SOURCE_DIR}/src)
  if(KISEKI_LAYER_FILE_FAULTS)
    list(JOIN KISEKI_LAYER_FILE_FAULTS "\n  " listed)
    message(FATAL_ERROR "Files of two layers:\n  ${listed}")
  endif()
  foreach(layer IN LISTS KISEKI_LAYERS)
    if((KISEKI_LAYER_${layer}_FOLDER OR KISEKI_LAYER_${layer}_FILES) AND NOT KISEKI_LAYER_${layer}_OWN)
      message(FATAL_ERROR "kiseki_layer(${layer}): its FOLDER or FILES hold no .h or .cpp file")
    endif()
    kiseki_layer_visible(${layer} visible)
    set(root ${KISEKI_INCLUDE_ROOTS}/kiseki_${layer}_headers)
    kiseki_make_include_root(${root} ${PROJECT_SOURCE_DIR}/src ${visible})
    add_library(kiseki_${layer}_headers INTERFACE)
    target_include_directories(kiseki_${layer}_headers INTERFACE ${root})
  endforeach()

  set(table "# Written by cmake/layers.cmake: the layers as the test `layer_includes` reads them.\n")
  foreach(variable KISEKI_LAYERS KISEKI_SYSTEM_HEADER_GROUPS)
    get_property(value GLOBAL PROPERTY ${variable})
    string(APPEND table "set(${variable} [==[${value}]==])\n")
  endforeach()
  foreach(group IN LISTS groups)
    foreach(field NAMES PATHS)
      get_property(value GLOBAL PROPERTY KISEKI_SYSTEM_HEADERS_${group}_${field})
      string(APPEND table "set(KISEKI_SYSTEM_HEADERS_${group}_${field} [==[${value}]==])\n")
    endforeach()
  endforeach()
  foreach(layer IN LISTS KISEKI_LAYERS)
    foreach(field FOLDER FILES SEES SYSTEM)
      string(APPEND table "set(KISEKI_LAYER_${layer}_${field} [==[${KISEKI_LAYER_${layer}_${field}}]==])\n")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${KISEKI_LAYER_TABLE} CONTENT "${table}" @ONLY)

  # The links as SEEN_BY extends them.
  foreach(layer IN LISTS KISEKI_LAYERS)
    set_property(GLOBAL PROPERTY KISEKI_LAYER_${layer}_LINKS "${KISEKI_LAYER_${layer}_LINKS}")
  endforeach()
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kiseki_check_layer_links)
endfunction()

# Anew at every configure: a layer taken out of the table leaves no root behind.
file(REMOVE_RECURSE ${KISEKI_INCLUDE_ROOTS})
kiseki_make_layers()
