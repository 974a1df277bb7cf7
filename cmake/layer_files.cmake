# Which files of src/ are whose, and the include root of each layer: shared by
# the build (cmake/layers.cmake) and the test `layer_includes`, which works on
# a copy of the table that the build writes. Both run in script mode too.
#
# The table is a set of variables: KISEKI_LAYERS (the layers' names) and, for
# each NAME, KISEKI_LAYER_<NAME>_FOLDER, _FILES, _SEES and _SYSTEM (see
# kiseki_layer in cmake/layers.cmake).

# The files that are C++ source: all that a layer owns and all that is checked.
set(KISEKI_LAYER_SOURCE_PATTERNS *.h *.cpp)

# kiseki_layer_files(SOURCE_DIR): each layer's own files, as paths relative to
# SOURCE_DIR, in KISEKI_LAYER_<NAME>_OWN; KISEKI_LAYER_FILE_FAULTS lists each
# file that two layers claim alike. A file that a layer names in FILES is that
# layer's even inside another layer's FOLDER (the more exact claim wins).
function(kiseki_layer_files source_dir)
  set(glob_flags)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(glob_flags CONFIGURE_DEPENDS)
  endif()
  set(faults)
  foreach(kind FILES FOLDER)
    foreach(layer IN LISTS KISEKI_LAYERS)
      set(patterns)
      foreach(entry IN LISTS KISEKI_LAYER_${layer}_${kind})
        if(kind STREQUAL "FILES")
          list(APPEND patterns ${source_dir}/${entry})
        else()
          foreach(pattern IN LISTS KISEKI_LAYER_SOURCE_PATTERNS)
            list(APPEND patterns ${source_dir}/${entry}/${pattern})
          endforeach()
        endif()
      endforeach()
      set(found)
      if(patterns)
        if(kind STREQUAL "FILES")
          file(GLOB found ${glob_flags} RELATIVE ${source_dir} ${patterns})
        else()
          file(GLOB_RECURSE found ${glob_flags} RELATIVE ${source_dir} ${patterns})
        endif()
      endif()
      foreach(path IN LISTS found)
        get_filename_component(extension ${path} LAST_EXT)
        if(NOT "*${extension}" IN_LIST KISEKI_LAYER_SOURCE_PATTERNS)
          continue()
        endif()
        if(DEFINED claim_${path})
          # A FOLDER yields to FILES, the more exact claim; any other second claim is a fault.
          set(yields FALSE)
          if(kind STREQUAL "FOLDER" AND claim_${path} MATCHES "^FILES ")
            set(yields TRUE)
          endif()
          if(NOT yields AND NOT claim_${path} STREQUAL "${kind} ${layer}")
            list(APPEND faults "src/${path}: both ${claim_${path}} and ${kind} ${layer} claim it")
          endif()
          continue()
        endif()
        set(claim_${path} "${kind} ${layer}")
        list(APPEND own_${layer} ${path})
      endforeach()
    endforeach()
  endforeach()
  foreach(layer IN LISTS KISEKI_LAYERS)
    if(own_${layer})
      list(SORT own_${layer})
    endif()
    set(KISEKI_LAYER_${layer}_OWN "${own_${layer}}" PARENT_SCOPE)
  endforeach()
  set(KISEKI_LAYER_FILE_FAULTS "${faults}" PARENT_SCOPE)
endfunction()

# kiseki_layer_visible(LAYER OUT): the files LAYER's files may include, after
# kiseki_layer_files: its own, those of each layer it sees and each single
# header it sees.
function(kiseki_layer_visible layer out)
  set(visible ${KISEKI_LAYER_${layer}_OWN})
  foreach(seen IN LISTS KISEKI_LAYER_${layer}_SEES)
    if(seen IN_LIST KISEKI_LAYERS)
      list(APPEND visible ${KISEKI_LAYER_${seen}_OWN})
    else()
      list(APPEND visible ${seen})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set(${out} "${visible}" PARENT_SCOPE)
endfunction()

# kiseki_make_include_root(ROOT SOURCE_DIR PATH…): the folder ROOT anew, with a
# link to SOURCE_DIR/PATH at ROOT/PATH for each header among the PATHs, so that
# "runtime/runtime.h" is found through ROOT as from SOURCE_DIR, and nothing
# else of SOURCE_DIR is. (Removing ROOT removes its links, never what they
# point to.)
function(kiseki_make_include_root root source_dir)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(path IN LISTS ARGN)
    if(NOT path MATCHES "\\.h$")
      continue()
    endif()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source_dir}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
endfunction()
