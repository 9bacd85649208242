# Run after a test binary is built (see PlovetGTestSuites.cmake): lists its suites and writes
# OUTPUT, a CTest file with one test per suite. Variables: EXECUTABLE, OUTPUT, PREFIX, EXCLUDE,
# TIMEOUT, LABELS (separated by ",").

set(_filter)
if(EXCLUDE)
  set(_filter "--gtest_filter=-${EXCLUDE}")
endif()
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests ${_filter}
  TIMEOUT 60
  RESULT_VARIABLE _result
  OUTPUT_VARIABLE _listing
  ERROR_VARIABLE _errors)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${EXECUTABLE} failed (${_result}):\n${_listing}${_errors}")
endif()

# The listing: "Suite." on a line of its own (maybe followed by "  # TypeParam = ..."), then each
# case indented by two spaces.
string(REPLACE ";" "\\;" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_suites)
set(_suite)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(_suite "${CMAKE_MATCH_1}")
  elseif(_suite AND _line MATCHES "^  [^ ]")
    if(NOT DEFINED _count_${_suite})
      list(APPEND _suites "${_suite}")
      set(_count_${_suite} 0)
    endif()
    math(EXPR _count_${_suite} "${_count_${_suite}} + 1")
  endif()
endforeach()

string(REPLACE "," ";" _labels "${LABELS}")
set(_text "# Written by PlovetGTestSuitesAdd.cmake from ${EXECUTABLE} --gtest_list_tests\n")
foreach(_suite IN LISTS _suites)
  set(_cases ${_count_${_suite}})
  math(EXPR _timeout "${TIMEOUT} * ${_cases}")
  if(_timeout GREATER 900)
    set(_timeout 900)
  endif()
  set(_run "${_suite}.*")
  if(EXCLUDE)
    set(_run "${_run}-${EXCLUDE}")
  endif()
  string(APPEND _text
    "add_test([=[${PREFIX}${_suite}]=] [=[${EXECUTABLE}]=] [=[--gtest_filter=${_run}]=])\n"
    "set_tests_properties([=[${PREFIX}${_suite}]=] PROPERTIES TIMEOUT ${_timeout} "
    "COST ${_cases} LABELS [=[${_labels}]=])\n")
endforeach()
file(WRITE "${OUTPUT}" "${_text}")
