# What each layer may include, as include paths.
#
# Every folder below holds what one kind of file may include. It is an include
# root of the build tree with links to the source folders (or single headers)
# it offers, so that a file includes "runtime/runtime.h" as it would from src/,
# while a folder its target was not given is on no include path of that target:
# "hosts/…" does not build in a runtime file. An INTERFACE library of the same
# name carries each root, with the roots its headers need in turn.
#
# Headers of the system (SDL's, libpng's, giflib's) are on every include path;
# the test `layer_includes` (tests/layers/) keeps them out of the core.
set(KISEKI_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include_roots)

# kiseki_headers(NAME PATH… [NEEDS TARGET…]): the INTERFACE library NAME, whose
# include root offers each PATH of src/ (a folder or a header) under that path.
function(kiseki_headers name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "NEEDS")
  set(root ${KISEKI_INCLUDE_ROOTS}/${name})
  # Anew at every configure: a path taken out of the list must not stay visible.
  # (Removing a folder removes the links in it, never what they point to.)
  file(REMOVE_RECURSE ${root})
  foreach(path IN LISTS arg_UNPARSED_ARGUMENTS)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${path})
      message(FATAL_ERROR "kiseki_headers(${name}): src/${path} does not exist")
    endif()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${root})
  if(arg_NEEDS)
    target_link_libraries(${name} INTERFACE ${arg_NEEDS})
  endif()
endfunction()

# The runtime layer sees itself alone.
kiseki_headers(kiseki_runtime_headers runtime)
# The picture types of the runtime (the picture, its rectangles and palette),
# all that the pictures and the icon may see of it.
kiseki_headers(kiseki_picture_types runtime/screen.h)
# A run's record and the key codes it names, all that the replay text may see of
# the runtime.
kiseki_headers(kiseki_record_types runtime/run_record.h runtime/keyboard.h)
# Program control: the program's globals, statements and entry points.
kiseki_headers(kiseki_control_headers control NEEDS kiseki_runtime_headers)
# What a host sees of control: the entry points it starts the program at.
kiseki_headers(kiseki_entry_points control/entry_points.h)
# The hosts' own folders and the parts they share.
kiseki_headers(kiseki_pictures_headers hosts/pictures NEEDS kiseki_picture_types)
kiseki_headers(kiseki_icon_headers hosts/icon NEEDS kiseki_picture_types)
kiseki_headers(kiseki_pace hosts/pace NEEDS kiseki_runtime_headers)
kiseki_headers(kiseki_messages_headers hosts/messages)
kiseki_headers(kiseki_words_headers hosts/words NEEDS kiseki_runtime_headers)
kiseki_headers(kiseki_pointer_headers hosts/pointer NEEDS kiseki_runtime_headers)
kiseki_headers(kiseki_replay_headers hosts/replay NEEDS kiseki_record_types)
kiseki_headers(kiseki_demonstration_headers hosts/demonstration NEEDS kiseki_runtime_headers)
kiseki_headers(kiseki_controls_headers hosts/controls NEEDS kiseki_runtime_headers)
kiseki_headers(kiseki_headless_headers hosts/headless NEEDS kiseki_runtime_headers)
kiseki_headers(kiseki_window_headers hosts/sdl NEEDS kiseki_picture_types kiseki_pace kiseki_pointer_headers
               kiseki_demonstration_headers kiseki_controls_headers)
kiseki_headers(kiseki_web_headers hosts/web NEEDS kiseki_runtime_headers kiseki_pace kiseki_pointer_headers
               kiseki_demonstration_headers kiseki_controls_headers)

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
      message(FATAL_ERROR "${target} links ${link}; its layer may link only: ${ARGN}")
    endif()
  endforeach()
endfunction()
