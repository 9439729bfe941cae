# Helpers that keep every target's set-up in one place.
#
# velmor_library(NAME FOLDERS a b ... LINKS x y ... [EXCLUDE folder ...])
#   A static library made of every .h/.cpp under the given folders of src/ (not recursive
#   unless the folder is given with a trailing "/**"), so that adding a source file needs
#   no edit here. EXCLUDE leaves out folders (recursively) that belong to another layer,
#   or single files.

set(VELMOR_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)

function(velmor_apply_warnings target)
  target_compile_options(${target} PRIVATE ${VELMOR_WARNINGS})
endfunction()

function(velmor_collect_sources out_var)
  set(result)
  foreach(folder IN LISTS ARGN)
    if(folder MATCHES "/\\*\\*$")
      string(REGEX REPLACE "/\\*\\*$" "" base "${folder}")
      file(GLOB_RECURSE found CONFIGURE_DEPENDS
        "${CMAKE_SOURCE_DIR}/src/${base}/*.cpp" "${CMAKE_SOURCE_DIR}/src/${base}/*.h"
        "${CMAKE_SOURCE_DIR}/src/${base}/*.qrc")
    else()
      file(GLOB found CONFIGURE_DEPENDS
        "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/src/${folder}/*.h"
        "${CMAKE_SOURCE_DIR}/src/${folder}/*.qrc")
    endif()
    list(APPEND result ${found})
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

function(velmor_exclude_folders out_var)
  set(result ${${out_var}})
  foreach(folder IN LISTS ARGN)
    list(FILTER result EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/${folder}(/|$)")
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

function(velmor_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LINKS;EXCLUDE" ${ARGN})
  velmor_collect_sources(sources ${ARG_FOLDERS})
  velmor_exclude_folders(sources ${ARG_EXCLUDE})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    # A layer whose folders hold no code yet is an interface target, so that the build
    # graph already shows it and layers above can link it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    return()
  endif()
  velmor_collect_sources(sources ${ARG_FOLDERS})
  velmor_exclude_folders(sources ${ARG_EXCLUDE})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  velmor_apply_warnings(${name})
endfunction()

# velmor_test(NAME [GUI] FOLDERS a b ... LINKS x y ... [EXCLUDE folder ...] [ENVIRONMENT VAR=value ...])
#   One GoogleTest executable per layer, made of every .cpp under the given folders of tests/,
#   leaving out the EXCLUDE folders (which belong to another layer's tests). GUI tests run
#   on a QApplication (tests/common/main/GuiTestMain.cpp) and carry the label "gui".
function(velmor_test name)
  cmake_parse_arguments(ARG "GUI" "" "FOLDERS;LINKS;EXCLUDE;ENVIRONMENT" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/tests/${folder}/*.h")
    list(APPEND sources ${found})
  endforeach()
  foreach(folder IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/tests/${folder}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(label_properties)
  if(ARG_GUI)
    add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/common/main/GuiTestMain.cpp)
    target_link_libraries(${name} PRIVATE velmor_guitestsupport)
    set(label_properties LABELS gui)
  else()
    add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/common/main/TestMain.cpp)
  endif()
  target_link_libraries(${name} PRIVATE velmor_testsupport ${ARG_LINKS})
  velmor_apply_warnings(${name})
  set(environment "QT_QPA_PLATFORM=offscreen;VELMOR_TEST_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures" ${ARG_ENVIRONMENT})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${environment}"
               ${label_properties}
               TIMEOUT 300)
endfunction()
