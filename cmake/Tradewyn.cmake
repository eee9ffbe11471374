# Helpers shared by the folders' CMakeLists.

# Batched compiles (on unless cmake -DTW_UNITY=OFF). Most of a file's compile time here is the
# wxWidgets, GTK and GoogleTest headers it includes, not its own code: compiling a target's files
# in batches of TW_UNITY_BATCH, each batch one translation unit that includes them, parses those
# headers once a batch and takes about a third of the processor time of a clean build. The batch
# files name their members relative to the source folder, so that clones in other folders still
# share the compiler cache. A file listed in TW_UNITY_ALONE (paths from the source folder) keeps
# a translation unit of its own: it defines file-local names another member defines too, or
# relies on being compiled alone.
option(TW_UNITY "Compile each target's files in batches" ON)
set(TW_UNITY_BATCH 8 CACHE STRING "Files per batch when TW_UNITY is on")
include(${CMAKE_CURRENT_LIST_DIR}/UnityAlone.cmake)

# tw_unity_sources(OUTVAR TARGET SOURCES...): the sources to compile for TARGET: batch files for
# the C++ files of the source folder, the other sources as they are.
function(tw_unity_sources outvar target)
  if(NOT TW_UNITY)
    set(${outvar} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(kept "")
  set(members "")
  foreach(src IN LISTS ARGN)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    if(NOT abs MATCHES "\\.cpp$" OR rel MATCHES "^\\.\\./" OR abs MATCHES "^${CMAKE_BINARY_DIR}/"
       OR rel IN_LIST TW_UNITY_ALONE)
      list(APPEND kept ${src})
    else()
      list(APPEND members ${rel})
    endif()
  endforeach()
  list(LENGTH members count)
  if(count LESS 2)
    set(${outvar} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(index 0)
  set(batch 0)
  set(text "")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/unity)
  foreach(rel IN LISTS members)
    string(APPEND text "#include \"${rel}\"\n")
    math(EXPR index "${index} + 1")
    math(EXPR left "${index} % ${TW_UNITY_BATCH}")
    if(left EQUAL 0 OR index EQUAL count)
      set(file ${dir}/${target}_${batch}.cpp)
      # Written only when it changes, so that a new configure does not recompile the batch.
      file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
      list(APPEND kept ${file})
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS "-Wno-subobject-linkage")
      endif()
      set(text "")
      math(EXPR batch "${batch} + 1")
    endif()
  endforeach()
  set(${outvar} ${kept} PARENT_SCOPE)
endfunction()

# tw_library(NAME SOURCES... [DEPS libs...])
# One static library per folder; its headers are included as "folder/File.h" from the top.
function(tw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  tw_unity_sources(sources ${name} ${ARG_SOURCES})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  tw_share_precompiled_headers(${name})
endfunction()

# tw_test_code(TARGET): the test programs' own files, the helpers they share and the test tools
# compile with line tables only (-g1: gdb's backtraces and the sanitizers' reports still name file
# and line) and -O1: they took two thirds of a clean build, and at -O2 with full debug information
# each took about half again as long. The libraries under test keep the program's own flags, so
# the tests test what ships. The sanitized build is -O1 -g1 throughout already.
function(tw_test_code name)
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1> $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

# tw_test_program_code(TARGET): a test program's own files (its cases and their checks) are not
# optimised at all, in the sanitized build too: the work they test runs in the libraries, and
# optimising the cases, mostly expanded assertion macros, was a third of their compile time (and
# up to half of it with the sanitizers' checks). The helpers they share stay -O1: some compare
# whole pictures or walk every line of a page.
function(tw_test_program_code name)
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Asan>:-O0> $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

# tw_test(NAME SOURCES... [DEPS libs...] [TIMEOUT seconds] [LEAK_CHECKED])
# A GoogleTest program; its tests are listed when ctest runs (under the virtual display).
# TIMEOUT gives its tests longer than the suite's default: those that drive a browser through
# whole visits take minutes on a loaded machine or in the sanitized build.
# A test of a suite whose name ends in "Focus", "Screen" or "Clipboard" runs on a virtual display
# of its own (tests/support/WxTestEnvironment.cpp starts it), so that it runs beside the others.
# LEAK_CHECKED: in the sanitized build its tests also check that they free what they made (every
# edit, undo and redo); scripts/lsan.supp holds the few process-lifetime allocations of
# fontconfig, GTK and GLib. The other programs leave leaks unchecked, for those libraries' caches.
function(tw_test name)
  cmake_parse_arguments(ARG "LEAK_CHECKED" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  tw_unity_sources(sources ${name} ${ARG_SOURCES})
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE tw_testsupport ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  tw_share_precompiled_headers(${name} TEST)
  tw_test_program_code(${name})
  # Two variables: a single ENVIRONMENT list would be split on its ";" on the way through.
  set(env ENVIRONMENT "TW_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
          ENVIRONMENT_MODIFICATION "TW_BINARY_DIR=set:${CMAKE_BINARY_DIR}")
  if(ARG_TIMEOUT)
    # The programs given longer hold the suite's longest tests: ctest starts them first, so that
    # one does not run on alone at the end while the other processors wait. (A build folder that
    # has run the suite once knows each test's time and orders by that instead.)
    list(APPEND env TIMEOUT ${ARG_TIMEOUT} COST ${ARG_TIMEOUT})
  endif()
  if(ARG_LEAK_CHECKED AND CMAKE_BUILD_TYPE STREQUAL "Asan")
    # Each test's command starts with this (ctest's environment properties cannot carry two
    # variables through the test listing).
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
      "env;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES ${env})
endfunction()

# tw_test_helper(NAME SOURCES... [DEPS libs...]): a source that several test programs share,
# compiled once. An object library, so that its files go whole into every program that links it:
# some only register a test environment when the program starts, and nothing calls into them.
function(tw_test_helper name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  tw_unity_sources(sources ${name} ${ARG_SOURCES})
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PUBLIC tw_testsupport ${ARG_DEPS})
  tw_test_code(${name})
endfunction()

# tw_tool(NAME SOURCES... [DEPS libs...]): a small test tool, built to build/bin.
function(tw_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  tw_unity_sources(sources ${name} ${ARG_SOURCES})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  tw_test_code(${name})
endfunction()

# wxWidgets, found once for every folder that needs it.
macro(tw_find_wx)
  if(NOT TARGET tw_wx)
    find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview stc html xrc aui adv core base net)
    # The web view library, and WebKitGTK behind it, is linked only by the browser module
    # (platform/localserver) and by the tests that drive its control themselves: binding it took
    # most of the program's start-up, so the program loads it when it first shows a page.
    set(TW_WX_LIBRARIES ${wxWidgets_LIBRARIES})
    list(FILTER TW_WX_LIBRARIES EXCLUDE REGEX "webview")
    set(TW_WX_WEBVIEW_LIBRARIES ${wxWidgets_LIBRARIES})
    list(FILTER TW_WX_WEBVIEW_LIBRARIES INCLUDE REGEX "webview")
    add_library(tw_wx INTERFACE)
    target_include_directories(tw_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(tw_wx INTERFACE ${wxWidgets_DEFINITIONS})
    target_compile_options(tw_wx INTERFACE ${wxWidgets_CXX_FLAGS})
    target_link_libraries(tw_wx INTERFACE ${TW_WX_LIBRARIES})
    add_library(tw_wx_webview INTERFACE)
    target_link_libraries(tw_wx_webview INTERFACE ${TW_WX_WEBVIEW_LIBRARIES} tw_wx)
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
  # wxrc names what it embeds after the path it is given: given relative to the folder it runs
  # in, it writes the same source in every clone, which the compiler cache then serves to all.
  file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR}/res/xrc ${xrc})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${TW_WXRC} -c -n ${init} -o ${out} ${name}
    DEPENDS ${xrc} ${ARG_DEPENDS}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/res/xrc
    COMMENT "Compiling ${base}.xrc"
    VERBATIM)
  set_source_files_properties(${out} PROPERTIES COMPILE_OPTIONS "-w")
  set(${outvar} ${out} PARENT_SCOPE)
endfunction()

# Precompiled headers (cmake -DTW_PCH=ON). With them every library and test program compiles with
# -pthread, so that the four kinds below differ only in what the headers need: window-free
# libraries, libraries that see wx, test programs, and test programs that see wx. Each kind shares
# one precompiled header built once by a small donor target (a header is valid only for the flags
# it was built with: -fPIC for libraries, -fPIE for programs, the wx definitions). Which kind a
# target is can only be known once every folder has declared its libraries, so the choice is made
# at the end of the configure step.
# Off by default: with GCC 12 and debug information the shared headers come to 110-230 MB, and
# loading one costs a file more CPU time than most of our files take to compile without it.
option(TW_PCH "Share precompiled headers between the libraries and between the tests" OFF)
if(TW_PCH)
  set(THREADS_PREFER_PTHREAD_FLAG ON)
  find_package(Threads REQUIRED)
endif()
set(TW_PCH_STD <string> <vector> <memory> <functional> <algorithm> <map> <set> <cstring> <cstdlib>
    <cstdio> <cstdint> <string_view> <optional> <unordered_map> <utility> <filesystem>)
set(TW_PCH_WX <wx/wx.h> <wx/xrc/xmlres.h> <wx/listctrl.h> <wx/notebook.h> <wx/docview.h>
    <wx/dcmemory.h> <wx/image.h> <wx/tglbtn.h> <wx/splitter.h> <wx/spinctrl.h> <wx/treectrl.h>)

function(tw_share_precompiled_headers name)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(TW_PCH)
    target_link_libraries(${name} PRIVATE Threads::Threads)
    set_property(GLOBAL APPEND PROPERTY TW_PCH_TARGETS ${name})
    if(ARG_TEST)
      set_property(TARGET ${name} PROPERTY TW_PCH_TEST ON)
      # The test donors are made where GoogleTest's targets are seen.
      if(NOT TARGET tw_pch_test)
        tw_pch_donor(test)
        tw_pch_donor(test_wx)
      endif()
    endif()
  endif()
endfunction()

# tw_pch_donor(KIND): the target that builds the shared precompiled header of one kind.
function(tw_pch_donor kind)
  set(donor tw_pch_${kind})
  set(dummy ${CMAKE_BINARY_DIR}/pch/PchDonor.cpp)
  if(NOT EXISTS ${dummy})
    file(WRITE ${dummy} "// Builds the shared precompiled header of its kind.\n")
  endif()
  set(headers ${TW_PCH_STD})
  if(kind MATCHES "_wx$")
    list(APPEND headers ${TW_PCH_WX})
  endif()
  if(kind MATCHES "^test")
    list(APPEND headers <gtest/gtest.h>)
    add_executable(${donor} EXCLUDE_FROM_ALL ${dummy})
    target_link_libraries(${donor} PRIVATE GTest::gtest_main)
  else()
    add_library(${donor} STATIC EXCLUDE_FROM_ALL ${dummy})
  endif()
  target_link_libraries(${donor} PRIVATE Threads::Threads)
  if(kind MATCHES "_wx$")
    target_link_libraries(${donor} PRIVATE tw_wx)
  endif()
  target_precompile_headers(${donor} PRIVATE ${headers})
endfunction()

# The links TARGET names as written (its own and those it passes on), generator expressions kept.
function(tw_target_links target outvar)
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND links ${iface})
  endif()
  set(${outvar} ${links} PARENT_SCOPE)
endfunction()

# Every target NAME links, directly or through other targets (generator expressions are skipped).
function(tw_link_closure name outvar)
  set(seen "")
  set(todo ${name})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t} OR t MATCHES "\\$<")
      continue()
    endif()
    list(APPEND seen ${t})
    tw_target_links(${t} links)
    list(APPEND todo ${links})
  endwhile()
  set(${outvar} ${seen} PARENT_SCOPE)
endfunction()

function(tw_apply_precompiled_headers)
  get_property(targets GLOBAL PROPERTY TW_PCH_TARGETS)
  if(NOT targets)
    return()
  endif()
  foreach(t IN LISTS targets)
    tw_link_closure(${t} closure)
    get_target_property(test ${t} TW_PCH_TEST)
    if(test)
      set(kind test)
    else()
      set(kind lib)
    endif()
    if(tw_wx IN_LIST closure)
      string(APPEND kind _wx)
    endif()
    set(donor tw_pch_${kind})
    if(NOT TARGET ${donor})
      tw_pch_donor(${kind})
    endif()
    target_precompile_headers(${t} REUSE_FROM ${donor})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tw_apply_precompiled_headers)
# The target graph the structure checks read, once every folder has made and linked its targets.
include(${CMAKE_CURRENT_LIST_DIR}/TargetGraph.cmake)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tw_write_target_graph)
