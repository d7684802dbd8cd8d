# Run after a test executable is linked: lists its test suites and writes the
# CTest tests that run them, with the subsystem's label and environment.
#   cmake -D EXECUTABLE=<path> -D OUTPUT=<file> -D LABEL=<label>
#         -D ENVIRONMENT=<var=value|...> -D ALONE=<regex> -D GROUP_SIZE=<n>
#         -D SOURCES=<file listing the executable's sources> -D SOURCE_DIR=<folder>
#         -P FenraDiscoverSuites.cmake
# ENVIRONMENT separates its entries with "|" so that the list survives the
# command line.
#
# The suites are taken in the order of their earliest test's source in the
# executable's source list (SOURCES, relative entries under SOURCE_DIR), then
# by line, the value-parameterized ones last, as a build of one object per
# source registers them: so the tests and their names do not depend on how the sources were
# batched into units.
#
# A test process's start-up costs more than most suites, so consecutive suites
# of the executable run together, up to GROUP_SIZE in one process, as one test
# named after its suites joined by "+" (`ctest -R <suite>` still selects it).
# Suites whose names match ALONE run in a process of their own, named after
# the suite. Suites whose names end in "ThroughTheDevice" always run alone,
# and a second time (as <suite>Threaded) with the graphics device on a render
# thread. A value-parameterized suite instantiated as "EachCase/..." runs
# each of its tests in a process of its own, named after the test, so that
# its cases run side by side.

cmake_minimum_required(VERSION 3.25)

set(listing_file "${OUTPUT}.json")

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests "--gtest_output=json:${listing_file}"
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXECUTABLE} failed (${result}):\n${listing}")
endif()
file(READ "${listing_file}" listing_json)
file(REMOVE "${listing_file}")

# The position of a source file in the source list: the entry with the same
# file name that shares the most trailing folders with it (the compiler may
# have named it by a relative path, or by the path of another checkout).
file(STRINGS "${SOURCES}" sources)
function(source_position path out)
  string(REGEX REPLACE "^(\\.\\./)+" "" path "${path}")
  string(REPLACE "/" ";" path_parts "${path}")
  list(REVERSE path_parts)
  list(LENGTH path_parts path_length)
  set(best 99999)
  set(best_shared 0)
  set(index 0)
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${SOURCE_DIR}/${source}")
    endif()
    string(REPLACE "/" ";" source_parts "${source}")
    list(REVERSE source_parts)
    list(LENGTH source_parts source_length)
    set(shared 0)
    while(shared LESS path_length AND shared LESS source_length)
      list(GET path_parts ${shared} a)
      list(GET source_parts ${shared} b)
      if(NOT a STREQUAL b)
        break()
      endif()
      math(EXPR shared "${shared} + 1")
    endwhile()
    if(shared GREATER best_shared)
      set(best ${index})
      set(best_shared ${shared})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# A number padded to six digits, so that the keys below sort as numbers.
function(pad number out)
  string(LENGTH "${number}" digits)
  while(digits LESS 6)
    set(number "0${number}")
    math(EXPR digits "${digits} + 1")
  endwhile()
  set(${out} "${number}" PARENT_SCOPE)
endfunction()

# Each suite keyed by its earliest test: value-parameterized or not, source
# position, line, then its place in the listing.
set(keyed_suites "")
string(JSON suite_count LENGTH "${listing_json}" testsuites)
math(EXPR last_suite "${suite_count} - 1")
foreach(suite_index RANGE ${last_suite})
  string(JSON suite GET "${listing_json}" testsuites ${suite_index} name)
  string(JSON test_count LENGTH "${listing_json}" testsuites ${suite_index} testsuite)
  math(EXPR last_test "${test_count} - 1")
  set(suite_key "")
  foreach(test_index RANGE ${last_test})
    string(JSON file GET "${listing_json}" testsuites ${suite_index} testsuite ${test_index} file)
    string(JSON line GET "${listing_json}" testsuites ${suite_index} testsuite ${test_index} line)
    string(JSON value_param ERROR_VARIABLE not_parameterized GET "${listing_json}" testsuites ${suite_index} testsuite
           ${test_index} value_param)
    string(MD5 file_id "${file}")
    if(NOT DEFINED position_${file_id})
      source_position("${file}" position_${file_id})
    endif()
    set(stage 0)
    if(NOT not_parameterized)
      set(stage 1)
    endif()
    pad(${position_${file_id}} position)
    pad(${line} line)
    set(test_key "${stage}.${position}.${line}")
    if(suite_key STREQUAL "" OR test_key STRLESS suite_key)
      set(suite_key "${test_key}")
    endif()
  endforeach()
  pad(${suite_index} listed)
  list(APPEND keyed_suites "${suite_key}.${listed}:${suite}")
  if(suite MATCHES "^EachCase/")
    string(MD5 suite_id "${suite}")
    set(tests_${suite_id} "")
    foreach(test_index RANGE ${last_test})
      string(JSON test GET "${listing_json}" testsuites ${suite_index} testsuite ${test_index} name)
      list(APPEND tests_${suite_id} "${test}")
    endforeach()
  endif()
endforeach()
list(SORT keyed_suites)
set(suites "")
foreach(keyed IN LISTS keyed_suites)
  string(REGEX REPLACE "^[^:]*:" "" suite "${keyed}")
  list(APPEND suites "${suite}")
endforeach()

string(REPLACE "|" ";" environment "${ENVIRONMENT}")
set(script "")

function(add_filtered_test name filter extra_environment)
  set(test_environment ${environment} ${extra_environment})
  string(APPEND script
    "add_test([=[${name}]=] [=[${EXECUTABLE}]=] [=[--gtest_filter=${filter}]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES LABELS [=[${LABEL}]=]"
    " ENVIRONMENT [=[${test_environment}]=])\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

function(add_suites_test name suites extra_environment)
  set(filter "")
  foreach(suite IN LISTS suites)
    list(APPEND filter "${suite}.*")
  endforeach()
  string(REPLACE ";" ":" filter "${filter}")
  add_filtered_test("${name}" "${filter}" "${extra_environment}")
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

foreach(suite IN LISTS suites)
  if(suite MATCHES "^EachCase/")
    string(MD5 suite_id "${suite}")
    foreach(test IN LISTS tests_${suite_id})
      add_filtered_test("${suite}.${test}" "${suite}.${test}" "")
    endforeach()
  elseif(suite MATCHES "ThroughTheDevice$")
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
