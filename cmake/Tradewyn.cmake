# Helpers shared by the folders' CMakeLists.

# tw_library(NAME SOURCES... [DEPS libs...])
# One static library per folder; its headers are included as "folder/File.h" from the top.
function(tw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# tw_test(NAME SOURCES... [DEPS libs...] [ALONE])
# A GoogleTest program; its tests are listed when ctest runs (under the virtual display).
# With ALONE, the tests of its suites whose name ends in "Focus" or "Screen" run alone: the suite
# shares one virtual display, where a window another test shows meanwhile takes the keyboard
# focus away or covers the pixels a test reads back from the screen.
function(tw_test name)
  cmake_parse_arguments(ARG "ALONE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE tw_testsupport ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  # Two variables: a single ENVIRONMENT list would be split on its ";" on the way through.
  set(env ENVIRONMENT "TW_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
          ENVIRONMENT_MODIFICATION "TW_BINARY_DIR=set:${CMAKE_BINARY_DIR}")
  if(NOT ARG_ALONE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      PROPERTIES ${env})
    return()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    TEST_FILTER "-*Focus.*:*Screen.*" PROPERTIES ${env})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    TEST_FILTER "*Focus.*:*Screen.*" PROPERTIES ${env} RUN_SERIAL TRUE)
endfunction()

# tw_tool(NAME SOURCES... [DEPS libs...]): a small test tool, built to build/bin.
function(tw_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# wxWidgets, found once for every folder that needs it.
macro(tw_find_wx)
  if(NOT TARGET tw_wx)
    find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview stc html xrc aui adv core base net)
    add_library(tw_wx INTERFACE)
    target_include_directories(tw_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(tw_wx INTERFACE ${wxWidgets_DEFINITIONS})
    target_compile_options(tw_wx INTERFACE ${wxWidgets_CXX_FLAGS})
    target_link_libraries(tw_wx INTERFACE ${wxWidgets_LIBRARIES})
  endif()
endmacro()

# tw_compile_xrc(OUTVAR XRC_FILE INIT_FUNCTION [DEPENDS files...]): compiles a dialog layout of
# res/xrc/ into C++ with wxrc; OUTVAR names the generated source, which defines INIT_FUNCTION
# (call it once before the layouts are loaded). DEPENDS lists the files the layout refers to.
function(tw_compile_xrc outvar xrc init)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  find_program(TW_WXRC NAMES wxrc wxrc-3.2 REQUIRED)
  get_filename_component(base ${xrc} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${base}Xrc.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${TW_WXRC} -c -n ${init} -o ${out} ${xrc}
    DEPENDS ${xrc} ${ARG_DEPENDS}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/res/xrc
    COMMENT "Compiling ${base}.xrc"
    VERBATIM)
  set_source_files_properties(${out} PROPERTIES COMPILE_OPTIONS "-w")
  set(${outvar} ${out} PARENT_SCOPE)
endfunction()
