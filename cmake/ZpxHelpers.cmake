# SPDX-License-Identifier: GPL-3.0-or-later
# zpx_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# One line per test program; every program is one CTest test.
# Sanitizer builds run several times slower, so their time limit is set higher
# there rather than raced against a loaded machine.
set(ZPX_TEST_TIMEOUT 300 CACHE STRING "Seconds a test program may run before CTest stops it")
# Tests keep their state (the history log) in the build tree, never in the
# user's home: every test gets XDG_STATE_HOME pointing there.
set(ZPX_TEST_STATE_HOME "${PROJECT_BINARY_DIR}/test-state")

# Points XDG_STATE_HOME of every test of the calling directory into the build tree.
function(zpx_isolate_state)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT "XDG_STATE_HOME=${ZPX_TEST_STATE_HOME}")
  endif()
endfunction()

function(zpx_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ZPX_TEST_TIMEOUT}
                       ENVIRONMENT "XDG_STATE_HOME=${ZPX_TEST_STATE_HOME}")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
