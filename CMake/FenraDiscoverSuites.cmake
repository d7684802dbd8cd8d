# Run after a test executable is linked: lists its tests and writes one CTest
# test per test suite (each runs the suite in one process), with the
# subsystem's label and environment.
#   cmake -D EXECUTABLE=<path> -D OUTPUT=<file> -D LABEL=<label>
#         -D ENVIRONMENT=<var=value|...> -P FenraDiscoverSuites.cmake
# ENVIRONMENT separates its entries with "|" so that the list survives the
# command line. Suites whose names end in "ThroughTheDevice" run a second
# time (as <suite>Threaded) with the graphics device on a render thread.

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXECUTABLE} failed (${result}):\n${listing}")
endif()

string(REPLACE "|" ";" environment "${ENVIRONMENT}")
set(script "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with "." (before an optional
  # "  # TypeParam = ..." comment); test lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([=[${suite}]=] [=[${EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES LABELS [=[${LABEL}]=]"
      " ENVIRONMENT [=[${environment}]=])\n")
    if(suite MATCHES "ThroughTheDevice$")
      set(threaded_environment ${environment} "FENRA_TEST_GFX_THREADING=2")
      string(APPEND script
        "add_test([=[${suite}Threaded]=] [=[${EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n"
        "set_tests_properties([=[${suite}Threaded]=] PROPERTIES LABELS [=[${LABEL}]=]"
        " ENVIRONMENT [=[${threaded_environment}]=])\n")
    endif()
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
