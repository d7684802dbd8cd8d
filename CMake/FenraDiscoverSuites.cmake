# Run after a test executable is linked: lists its test suites and writes the
# CTest tests that run them, with the subsystem's label and environment.
#   cmake -D EXECUTABLE=<path> -D OUTPUT=<file> -D LABEL=<label>
#         -D ENVIRONMENT=<var=value|...> -D ALONE=<regex> -D GROUP_SIZE=<n>
#         -P FenraDiscoverSuites.cmake
# ENVIRONMENT separates its entries with "|" so that the list survives the
# command line.
#
# A test process's start-up costs more than most suites, so consecutive suites
# of the executable run together, up to GROUP_SIZE in one process, as one test
# named after its suites joined by "+" (`ctest -R <suite>` still selects it).
# Suites whose names match ALONE run in a process of their own, named after
# the suite. Suites whose names end in "ThroughTheDevice" always run alone,
# and a second time (as <suite>Threaded) with the graphics device on a render
# thread.

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXECUTABLE} failed (${result}):\n${listing}")
endif()

string(REPLACE "|" ";" environment "${ENVIRONMENT}")
set(script "")

function(add_suites_test name suites extra_environment)
  set(filter "")
  foreach(suite IN LISTS suites)
    list(APPEND filter "${suite}.*")
  endforeach()
  string(REPLACE ";" ":" filter "${filter}")
  set(test_environment ${environment} ${extra_environment})
  string(APPEND script
    "add_test([=[${name}]=] [=[${EXECUTABLE}]=] [=[--gtest_filter=${filter}]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES LABELS [=[${LABEL}]=]"
    " ENVIRONMENT [=[${test_environment}]=])\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

set(group "")
macro(close_group)
  if(group)
    string(REPLACE ";" "+" group_name "${group}")
    add_suites_test("${group_name}" "${group}" "")
    set(group "")
  endif()
endmacro()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with "." (before an optional
  # "  # TypeParam = ..." comment); test lines are indented.
  if(NOT line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  if(suite MATCHES "ThroughTheDevice$")
    add_suites_test("${suite}" "${suite}" "")
    add_suites_test("${suite}Threaded" "${suite}" "FENRA_TEST_GFX_THREADING=2")
  elseif(NOT ALONE STREQUAL "" AND suite MATCHES "${ALONE}")
    add_suites_test("${suite}" "${suite}" "")
  else()
    list(APPEND group "${suite}")
    list(LENGTH group group_length)
    if(group_length GREATER_EQUAL GROUP_SIZE)
      close_group()
    endif()
  endif()
endforeach()
close_group()
file(WRITE "${OUTPUT}" "${script}")
