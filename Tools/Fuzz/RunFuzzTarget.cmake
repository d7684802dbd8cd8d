# Runs one fuzz target for `make fuzz` and prints what it printed without its
# INFO lines and the dictionary libFuzzer recommends at the end (hundreds of
# lines), so that the run shows its statistics and any crash report only.
#   cmake -D FUZZER=<target> "-D ARGUMENTS=<argument|argument...>" -P RunFuzzTarget.cmake
string(REPLACE "|" ";" arguments "${ARGUMENTS}")
execute_process(COMMAND "${FUZZER}" ${arguments}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  RESULT_VARIABLE result)
string(REGEX REPLACE "###### Recommended dictionary\\. ######.*###### End of recommended dictionary\\. ######\n?" ""
       output "${output}")
string(REGEX REPLACE "(^|\n)INFO:[^\n]*" "" output "${output}")
string(REGEX REPLACE "^\n+" "" output "${output}")
get_filename_component(name "${FUZZER}" NAME)
message("${name}:\n${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${name} failed (${result})")
endif()
# The undefined-behaviour check reports and goes on: a report fails the run all the same.
if(output MATCHES "runtime error:")
  message(FATAL_ERROR "${name} met undefined behaviour")
endif()
