# Every file of src/ keeps its layer's include rules (include_rules.cmake says
# which and how they are checked).
#
#   cmake -DLAYER_TABLE=<build>/layers/layer_table.cmake -DSOURCE_DIR=<src>
#         -DCXX=<compiler> -P check_includes.cmake
cmake_minimum_required(VERSION 3.22)

foreach(variable LAYER_TABLE SOURCE_DIR CXX)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_includes.cmake: -D${variable}=… is missing")
  endif()
endforeach()
include(${LAYER_TABLE})
include(${CMAKE_CURRENT_LIST_DIR}/include_rules.cmake)

kiseki_temporary_folder(work)
kiseki_check_layer_includes(${SOURCE_DIR} ${work} ${CXX} faults checked)
file(REMOVE_RECURSE ${work})

list(LENGTH faults fault_count)
if(fault_count GREATER 0)
  list(JOIN faults "\n  " listed)
  message(FATAL_ERROR "${fault_count} include(s) break the layers' rules:\n  ${listed}")
endif()
list(LENGTH KISEKI_LAYERS layer_count)
message(STATUS "${checked} files of ${layer_count} layers keep the layers' include rules")
