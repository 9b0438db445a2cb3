# Helpers shared by every folder: one library per source folder, one test
# executable per test folder, one benchmark per bench folder.

set(ORV_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
# A warning fails the build of the default preset (g++). The clang builds
# (asan, fuzz) warn without failing.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(_orv_werror ON)
else()
  set(_orv_werror OFF)
endif()
option(ORV_WERROR "Warnings fail the build" ${_orv_werror})
if(ORV_WERROR)
  list(APPEND ORV_WARNINGS -Werror)
endif()

# Debug information stays in a .dwo file beside each object (-gsplit-dwarf):
# the linker no longer copies it into every executable, so the executables
# link in a fraction of the time and the build tree holds it once. gdb, perf
# and valgrind find it there (the line tables stay in the objects); DWARF 4,
# because Debian's valgrind gives up on split DWARF 5.
option(ORV_SPLIT_DWARF "Keep debug information out of the link (-gsplit-dwarf)" ON)
if(ORV_SPLIT_DWARF AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gsplit-dwarf>)
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gdwarf-4>)
endif()

# lld links several times faster than the default linker (scripts/deps installs it).
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ORV_HAVE_LLD)
if(ORV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
  # With split debug information, an index for gdb in place of the name
  # tables g++ leaves in every object (half an executable's size otherwise).
  if(ORV_SPLIT_DWARF AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_link_options($<$<CONFIG:Debug,RelWithDebInfo>:-Wl,--gdb-index>)
  endif()
endif()

# Qt headers almost every file includes, precompiled. With g++ every library
# reuses one precompiled header and every test executable another (with
# GoogleTest, whose definitions it must share): one a target would take some
# 160 MB of disk each. The clang builds (asan, fuzz) make one a target.
set(ORV_PCH <QString> <QByteArray> <QStringList> <QList> <QVariant> <QDir> <QFile>
            <QFileInfo> <QDateTime> <memory> <vector> <functional>)
set(ORV_TEST_PCH ${ORV_PCH} <gtest/gtest.h>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(_orv_pch_source ${CMAKE_BINARY_DIR}/orv_pch.cpp)
  if(NOT EXISTS ${_orv_pch_source})
    file(WRITE ${_orv_pch_source} "// The shared precompiled headers are made with this empty file.\n")
  endif()
  foreach(holder orv_pch orv_test_pch)
    add_library(${holder} OBJECT ${_orv_pch_source})
    set_target_properties(${holder} PROPERTIES AUTOMOC OFF)
    target_compile_options(${holder} PRIVATE ${ORV_WARNINGS})
    target_link_libraries(${holder} PRIVATE Qt6::Core)
  endforeach()
  target_link_libraries(orv_test_pch PRIVATE GTest::gtest)
  set_property(TARGET orv_pch PROPERTY PRECOMPILE_HEADERS ${ORV_PCH})
  set_property(TARGET orv_test_pch PROPERTY PRECOMPILE_HEADERS ${ORV_TEST_PCH})
endif()

# orv_precompiled(<target> [TEST]): the target's precompiled header, the shared
# one where there is one.
function(orv_precompiled name)
  set(holder orv_pch)
  set(headers ${ORV_PCH})
  if(ARGV1 STREQUAL "TEST")
    set(holder orv_test_pch)
    set(headers ${ORV_TEST_PCH})
  endif()
  if(TARGET ${holder})
    set_property(TARGET ${name} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${holder})
    add_dependencies(${name} ${holder})
  else()
    set_property(TARGET ${name} APPEND PROPERTY PRECOMPILE_HEADERS ${headers})
  endif()
endfunction()

# orv_library(<name> SOURCES ... [LIBS ...] [PRIVATE_LIBS ...] [QT ...] [QT_PUBLIC ...])
# LIBS and QT_PUBLIC are what the library's public headers need (users compile
# against them too); PRIVATE_LIBS and QT only its sources. Qt Core is public.
function(orv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PRIVATE_LIBS;QT;QT_PUBLIC" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${ORV_WARNINGS})
  target_link_libraries(${name} PUBLIC Qt6::Core ${A_LIBS})
  target_link_libraries(${name} PRIVATE ${A_PRIVATE_LIBS})
  foreach(q ${A_QT_PUBLIC})
    target_link_libraries(${name} PUBLIC Qt6::${q})
  endforeach()
  foreach(q ${A_QT})
    target_link_libraries(${name} PRIVATE Qt6::${q})
  endforeach()
  orv_precompiled(${name})
endfunction()

# orv_test(<name> SOURCES ... [LIBS ...] [MAIN <main>] [LOCK <resource>] [XCB <regex>])
# A GoogleTest executable started by one of tests/support's mains on the
# offscreen platform: test_main (no hook installed before each test, the
# default), link_test_main (the link's hooks on stand-ins), receive_test_main,
# sales_test_main or runs_test_main (the hooks of the layers that take a
# register's packets) or program_test_main (the program's wiring, for the tests
# that drive the program's windows). An executable that links the forms layer
# or Qt Widgets, through any of its libraries, can show a window: it also links
# test_windows_run (tests/support), once every library is known, and runs on a
# QApplication with every dialog scripted; the others run on a QCoreApplication.
# Every test case is its own CTest entry, run in its own process, so ctest can
# run cases in parallel. Cases that share a fixed resource name it with LOCK:
# ctest then runs them one at a time, beside everything else. Cases that bind
# emulated registers on loopback addresses (fixed ports) say LOOPBACK: each runs
# in a network namespace of its own (tests/support/own_loopback), so they run
# in parallel too; where the machine allows no such namespace they share the
# lock loopback_registers instead. The cases whose names (Suite.Case) match XCB run a second
# time as "xcb.<name>.<case>" (label xcb) on the real window system's platform,
# on the X display of DISPLAY (scripts/test starts an Xvfb for them); without a
# display they are skipped.
include(GoogleTest)
set(ORV_TEST_TIMEOUT 300 CACHE STRING "Time-out of one test case, in seconds")
set(ORV_OWN_LOOPBACK ${CMAKE_SOURCE_DIR}/tests/support/own_loopback)
if(NOT DEFINED CACHE{ORV_TEST_OWN_LOOPBACK})
  execute_process(COMMAND ${ORV_OWN_LOOPBACK} true RESULT_VARIABLE _orv_netns
                  OUTPUT_QUIET ERROR_QUIET)
  if(_orv_netns EQUAL 0)
    set(_orv_netns ON)
  else()
    set(_orv_netns OFF)
    message(STATUS "No network namespace for the loopback tests: they run one at a time")
  endif()
  set(ORV_TEST_OWN_LOOPBACK ${_orv_netns} CACHE BOOL
      "Tests that bind loopback addresses run each in a network namespace of its own")
endif()
function(orv_test name)
  cmake_parse_arguments(A "LOOPBACK" "LOCK;XCB;MAIN" "SOURCES;LIBS" ${ARGN})
  if(NOT A_MAIN)
    set(A_MAIN test_main)
  endif()
  add_executable(${name} ${A_SOURCES})
  if(A_LOOPBACK)
    if(ORV_TEST_OWN_LOOPBACK)
      # The cases and the whole run start through it, and so does the listing.
      set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${ORV_OWN_LOOPBACK})
    elseif(A_LOCK)
      set(A_LOCK "${A_LOCK};loopback_registers")
    else()
      set(A_LOCK loopback_registers)
    endif()
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-bin)
  target_compile_options(${name} PRIVATE ${ORV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_MAIN} test_support ${A_LIBS})
  orv_precompiled(${name} TEST)
  get_property(tests GLOBAL PROPERTY ORV_TESTS)
  if(NOT tests)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _orv_link_window_runs)
  endif()
  set_property(GLOBAL APPEND PROPERTY ORV_TESTS ${name})
  # Listed when ctest starts (the list is kept until the executable changes);
  # listing needs no window system, test_main lists before Qt starts.
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    TEST_LIST ${name}_CASES
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
  # The cases' properties, set by ctest after the list above is read (the
  # module's PROPERTIES cannot carry an environment of two variables).
  set(lock "")
  if(A_LOCK)
    set(lock "RESOURCE_LOCK \"${A_LOCK}\"")
  endif()
  set(props_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${props_file}
    "foreach(t IN LISTS ${name}_CASES)\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES\n"
    "    ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;ORV_PROGRAM_DIR=${ORV_PROGRAM_DIR}\"\n"
    "    TIMEOUT ${ORV_TEST_TIMEOUT} ${lock})\n"
    "endforeach()\n")
  if(A_XCB)
    # The cases on the window system share one display, whose active window
    # and input focus they wait for: one at a time.
    if(A_LOCK)
      set(xcb_lock "RESOURCE_LOCK \"xcb_display;${A_LOCK}\"")
    else()
      set(xcb_lock "RESOURCE_LOCK xcb_display")
    endif()
    file(APPEND ${props_file}
      "foreach(t IN LISTS ${name}_CASES)\n"
      "  string(REPLACE \"${name}.\" \"\" case \"\${t}\")\n"
      "  if(case MATCHES \"${A_XCB}\")\n"
      "    add_test(\"xcb.\${t}\" \"${CMAKE_BINARY_DIR}/test-bin/${name}\" \"--gtest_filter=\${case}\")\n"
      "    set_tests_properties(\"xcb.\${t}\" PROPERTIES\n"
      "      ENVIRONMENT \"QT_QPA_PLATFORM=xcb;ORV_PROGRAM_DIR=${ORV_PROGRAM_DIR}\"\n"
      "      LABELS xcb SKIP_RETURN_CODE 77 TIMEOUT ${ORV_TEST_TIMEOUT} ${xcb_lock})\n"
      "  endif()\n"
      "endforeach()\n")
  endif()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props_file})
  # The executable run whole as well, all its cases in one process, so that a
  # case that leans on what an earlier one left behind fails here too. Started
  # early: it is the longest of its executable's tests.
  add_test(NAME whole.${name} COMMAND ${name})
  math(EXPR whole_timeout "3 * ${ORV_TEST_TIMEOUT}")
  set_tests_properties(whole.${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORV_PROGRAM_DIR=${ORV_PROGRAM_DIR}"
    LABELS whole COST 1000 TIMEOUT ${whole_timeout})
  if(A_LOCK)
    set_tests_properties(whole.${name} PROPERTIES RESOURCE_LOCK "${A_LOCK}")
  endif()
endfunction()

# Whether a target links the forms layer or Qt Widgets, directly or through its
# libraries (a static library's own libraries come as $<LINK_ONLY:...>).
function(_orv_links_windows target result)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL "platform_forms" OR t STREQUAL "Qt6::Widgets")
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(used "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND used ${direct})
      endif()
    endif()
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND used ${interface})
    endif()
    foreach(u IN LISTS used)
      if(u MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
        list(APPEND todo ${CMAKE_MATCH_1})
      elseif(NOT u MATCHES "^\\$<")
        list(APPEND todo ${u})
      endif()
    endforeach()
  endwhile()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# Run at the end of the configuration, once every library is defined.
function(_orv_link_window_runs)
  get_property(tests GLOBAL PROPERTY ORV_TESTS)
  foreach(t IN LISTS tests)
    _orv_links_windows(${t} windows)
    if(windows)
      target_link_libraries(${t} PRIVATE test_windows_run)
    endif()
  endforeach()
endfunction()

# orv_test_library(<name> SOURCES ... [LIBS ...])
# A fixture that several test executables share, built once; its folder is on
# their include path.
function(orv_test_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${ORV_WARNINGS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC test_support ${A_LIBS})
  orv_precompiled(${name} TEST)
endfunction()

# orv_bench(<name> SOURCES ... [LIBS ...])
function(orv_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-bin)
  target_compile_options(${name} PRIVATE ${ORV_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${A_LIBS})
endfunction()

# Adds every immediate sub-folder that has a CMakeLists.txt.
macro(orv_add_subfolders)
  file(GLOB _orv_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _orv_children)
  foreach(_c ${_orv_children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_c} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_c}/CMakeLists.txt)
      add_subdirectory(${_c})
    endif()
  endforeach()
endmacro()
