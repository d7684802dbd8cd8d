# Runs a benchmark executable one benchmark family at a time, each in a
# process of its own: a fixture that owns the process's engine (a started
# player, a device) then never meets another one's leftovers, and a family
# that fails does not stop the others. Fails when any family fails.
#   cmake -D EXECUTABLE=<benchmark executable> -P FenraRunBenchmarks.cmake

execute_process(COMMAND "${EXECUTABLE}" --benchmark_list_tests=true
  OUTPUT_VARIABLE listed
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} cannot list its benchmarks (${result})")
endif()

string(REPLACE "\n" ";" lines "${listed}")
set(families)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)")
    list(APPEND families "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES families)

set(failed)
foreach(family IN LISTS families)
  execute_process(COMMAND "${EXECUTABLE}" "--benchmark_filter=^${family}(/|$)" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(APPEND failed "${family} (${result})")
  endif()
endforeach()
if(failed)
  list(JOIN failed ", " failed)
  message(FATAL_ERROR "${EXECUTABLE}: benchmarks failed: ${failed}")
endif()
