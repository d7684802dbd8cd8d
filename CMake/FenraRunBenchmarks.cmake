# Runs a benchmark executable one benchmark family at a time, each in a
# process of its own: a fixture that owns the process's engine (a started
# player, a device) then never meets another one's leftovers, and a family
# that fails does not stop the others. A family is a listed name up to its
# first "/" (its arguments); its filter matches the name literally, whatever
# characters it holds (spaces, "::", "<", "+"). Fails when any family fails
# or when a family's filter selects nothing.
#   cmake -D EXECUTABLE=<benchmark executable> -P FenraRunBenchmarks.cmake

execute_process(COMMAND "${EXECUTABLE}" --benchmark_list_tests=true
  OUTPUT_VARIABLE listed
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} cannot list its benchmarks (${result})")
endif()

# The regular expression that matches the text itself: every character but a
# letter, a digit or "_" stands in a bracket of its own (the three that a
# bracket cannot hold plainly are escaped).
function(literal_pattern text out)
  set(pattern "")
  string(LENGTH "${text}" length)
  set(index 0)
  while(index LESS length)
    string(SUBSTRING "${text}" ${index} 1 character)
    if(character MATCHES "[A-Za-z0-9_]")
      string(APPEND pattern "${character}")
    elseif(character STREQUAL "\\" OR character STREQUAL "]" OR character STREQUAL "^")
      string(APPEND pattern "\\${character}")
    else()
      string(APPEND pattern "[${character}]")
    endif()
    math(EXPR index "${index} + 1")
  endwhile()
  set(${out} "${pattern}" PARENT_SCOPE)
endfunction()

string(REPLACE "\n" ";" lines "${listed}")
set(families)
foreach(line IN LISTS lines)
  string(STRIP "${line}" name)
  if(name STREQUAL "")
    continue()
  endif()
  string(FIND "${name}" "/" slash)
  if(slash GREATER 0)
    string(SUBSTRING "${name}" 0 ${slash} name)
  endif()
  list(APPEND families "${name}")
endforeach()
list(REMOVE_DUPLICATES families)

set(failed)
foreach(family IN LISTS families)
  literal_pattern("${family}" pattern)
  set(filter "--benchmark_filter=^${pattern}(/|$)")
  execute_process(COMMAND "${EXECUTABLE}" --benchmark_list_tests=true "${filter}" OUTPUT_VARIABLE selected)
  string(STRIP "${selected}" selected)
  if(selected STREQUAL "")
    list(APPEND failed "${family} (its filter selects nothing)")
    continue()
  endif()
  execute_process(COMMAND "${EXECUTABLE}" "${filter}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(APPEND failed "${family} (${result})")
  endif()
endforeach()
if(failed)
  list(JOIN failed ", " failed)
  message(FATAL_ERROR "${EXECUTABLE}: benchmarks failed: ${failed}")
endif()
