# One CTest test per GoogleTest suite.
#
#   plovet_gtest_suites(<target> PREFIX <prefix> [EXCLUDE <filter>] [TIMEOUT <seconds>]
#                       [LABELS <label>...])
#
# After each build of <target> its suites are listed (--gtest_list_tests) and each becomes the
# test <prefix><Suite> (for example "sdk_test.ProxyPorts"), which runs the binary with
# --gtest_filter=<Suite>.*: every case of a suite in one process. A process per case started the
# binary, its sanitizer runtime and its leak check once per case, which was most of a test run's
# time under the sanitizers. `ctest -R <prefix><Suite>` runs one suite; one case is run with the
# binary itself and --gtest_filter. EXCLUDE (a GoogleTest filter such as "Suite.*") leaves cases
# out, for those registered by the caller in a set-up of their own. Each test's time-out is
# TIMEOUT (default 120) per case of its suite, at most 900 s, and its COST is its number of cases,
# so a parallel run starts the big suites first.

set(PLOVET_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/PlovetGTestSuitesAdd.cmake)

function(plovet_gtest_suites target)
  cmake_parse_arguments(PS "" "PREFIX;EXCLUDE;TIMEOUT" "LABELS" ${ARGN})
  if(NOT PS_TIMEOUT)
    set(PS_TIMEOUT 120)
  endif()
  if(NOT PS_LABELS)
    set(PS_LABELS unit)
  endif()
  # Lists cross the command line with "," in place of ";".
  string(REPLACE ";" "," _labels "${PS_LABELS}")
  set(_dir ${CMAKE_CURRENT_BINARY_DIR})
  set(_suites ${_dir}/${target}_suites.cmake)
  set(_include ${_dir}/${target}_suites_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "OUTPUT=${_suites}"
      -D "PREFIX=${PS_PREFIX}"
      -D "EXCLUDE=${PS_EXCLUDE}"
      -D "TIMEOUT=${PS_TIMEOUT}"
      -D "LABELS=${_labels}"
      -P ${PLOVET_GTEST_SUITES_SCRIPT}
    BYPRODUCTS ${_suites}
    VERBATIM)
  # Before the first build there is nothing to list: a test says so instead.
  file(WRITE ${_include}
    "if(EXISTS \"${_suites}\")\n"
    "  include(\"${_suites}\")\n"
    "else()\n"
    "  add_test(${PS_PREFIX}NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()
