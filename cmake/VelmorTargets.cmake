# Helpers that keep every target's set-up in one place.
#
# velmor_library(NAME FOLDERS a b ... LINKS x y ... [EXCLUDE folder ...])
#   A static library made of every .h/.cpp under the given folders of src/ (not recursive
#   unless the folder is given with a trailing "/**"), so that adding a source file needs
#   no edit here. EXCLUDE leaves out folders (recursively) that belong to another layer,
#   or single files.

# The code builds warning-free; a warning stops the build only where someone can fix it:
# tools/build.sh (every developer's build and CI) turns VELMOR_WARNINGS_AS_ERRORS on, a
# packager's plain `cmake` build leaves it off.
option(VELMOR_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
set(VELMOR_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(VELMOR_WARNINGS_AS_ERRORS)
  list(APPEND VELMOR_WARNINGS -Werror)
endif()
# In a unity build every file of a batch is compiled as if it were a header of the batch,
# so GCC takes each coroutine frame or class holding a type of a file's anonymous namespace
# for a header type with internal linkage. The warning stays on where files are compiled
# one by one.
list(APPEND VELMOR_WARNINGS $<$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>:-Wno-subobject-linkage>)

function(velmor_apply_warnings target)
  target_compile_options(${target} PRIVATE ${VELMOR_WARNINGS})
endfunction()

# Precompiled headers: the heavy headers of the standard library, Qt, QCoro, the JSON
# library and GoogleTest that most files of a target include. Only outside headers go in,
# so a change to Velmor's own headers never rebuilds them. Each file still includes what
# it uses (a build with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON must pass).
#
# A precompiled header is about 200 MB, so there is one per kind of target (libraries or
# tests, with widgets or without), made by a small object library of its own
# (velmor_pch_<kind>) and reused by every target of that kind. The maker links only what
# the headers need; the users differ from it only in macros those headers never read
# (QT_NETWORK_LIB, VELMOR_...), which GCC accepts. Were a header to read one, GCC would
# warn that it cannot use the precompiled header (-Winvalid-pch), which the developers'
# build turns into an error.
set(VELMOR_PCH_CORE
  <algorithm> <chrono> <functional> <map> <memory> <optional> <stop_token> <string> <utility> <vector>
  <QByteArray> <QDir> <QFile> <QHash> <QObject> <QString> <QStringList> <QUrl>
  <QCoroTask> <nlohmann/json.hpp>)
set(VELMOR_PCH_CORE_LINKS Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json)
set(VELMOR_PCH_WIDGETS <QApplication> <QPainter> <QWidget>)
set(VELMOR_PCH_WIDGETS_LINKS Qt6::Widgets)
set(VELMOR_PCH_TESTS <gtest/gtest.h> <QTemporaryDir>)
set(VELMOR_PCH_TESTS_LINKS GTest::gtest)

# True in out_var when target links (directly or through Velmor's own targets) library.
function(velmor_links_library target library out_var)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(links ${current} LINK_LIBRARIES)
    get_target_property(interface_links ${current} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface_links)
      if(link STREQUAL library)
        set(${out_var} TRUE PARENT_SCOPE)
        return()
      endif()
      if(link MATCHES "^velmor")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out_var} FALSE PARENT_SCOPE)
endfunction()

# velmor_precompile_headers(TARGET [TESTS])
#   Gives TARGET the precompiled header of its kind: with widgets when it links Qt Widgets,
#   with GoogleTest when TESTS is given.
function(velmor_precompile_headers target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  set(kind core)
  set(headers ${VELMOR_PCH_CORE})
  set(links ${VELMOR_PCH_CORE_LINKS})
  velmor_links_library(${target} Qt6::Widgets uses_widgets)
  if(uses_widgets)
    string(APPEND kind _widgets)
    list(APPEND headers ${VELMOR_PCH_WIDGETS})
    list(APPEND links ${VELMOR_PCH_WIDGETS_LINKS})
  endif()
  if(ARG_TESTS)
    string(APPEND kind _tests)
    list(APPEND headers ${VELMOR_PCH_TESTS})
    list(APPEND links ${VELMOR_PCH_TESTS_LINKS})
  endif()
  set(maker velmor_pch_${kind})
  if(NOT TARGET ${maker})
    set(source "${CMAKE_BINARY_DIR}/pch/${maker}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Compiles the shared precompiled header ${maker}.\n")
    add_library(${maker} OBJECT "${source}")
    set_target_properties(${maker} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    target_link_libraries(${maker} PRIVATE ${links})
    velmor_apply_warnings(${maker})
    target_precompile_headers(${maker} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${maker})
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
  velmor_precompile_headers(${name})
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
  velmor_precompile_headers(${name} TESTS)
  set(environment "QT_QPA_PLATFORM=offscreen;VELMOR_TEST_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures" ${ARG_ENVIRONMENT})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${environment}"
               ${label_properties}
               TIMEOUT 300)
endfunction()
