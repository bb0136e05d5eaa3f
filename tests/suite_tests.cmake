# Included by ctest for each test program: lists the program's tests and adds
# one ctest test per test suite (`<program> --gtest_filter=<Suite>.*`). The
# tests of a suite then share one start of the program, which costs about a
# quarter of a second of processor time each: with one process per test, the
# starts were most of the time the whole run took on two cores.
# Set before inclusion: HW_SUITE_EXE, HW_SUITE_TIMEOUT.
if(NOT EXISTS "${HW_SUITE_EXE}")
  add_test("${HW_SUITE_EXE}_NOT_BUILT" "${HW_SUITE_EXE}")
  return()
endif()
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${HW_SUITE_EXE}" --gtest_list_tests
                OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc TIMEOUT 120)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${HW_SUITE_EXE} failed (${_rc}):\n${_out}\n${_err}")
endif()
string(REPLACE ";" "," _out "${_out}")
string(REPLACE "\n" ";" _lines "${_out}")
foreach(_line IN LISTS _lines)
  # A suite line starts in the first column and ends its name with a dot;
  # typed and parametrised suites carry a comment after it.
  if(_line MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(_suite "${CMAKE_MATCH_1}")
    add_test("${_suite}" "${HW_SUITE_EXE}" "--gtest_filter=${_suite}.*")
    set_tests_properties("${_suite}" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                         TIMEOUT "${HW_SUITE_TIMEOUT}")
    # A suite named ...InTime guards against work growing out of bounds:
    # a thirtieth of the usual time (10 s, longer under the sanitizers).
    if(_suite MATCHES "InTime$")
      math(EXPR _short "${HW_SUITE_TIMEOUT} / 30")
      set_tests_properties("${_suite}" PROPERTIES TIMEOUT "${_short}")
    endif()
  endif()
endforeach()
