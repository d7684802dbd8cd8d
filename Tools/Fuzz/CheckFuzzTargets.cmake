# Writes the seed folders, then runs every fuzz target (with the options `make fuzz`
# gives it, from <target>.options beside it) over its seeds and a
# few hundred inputs more (a fixed random seed): each must find seeds, end
# well and print little.
#   cmake -D SEEDS=<FuzzSeeds> -D CORPUS=<folder> -D TARGETS=<name|name...>
#         -D FOLDER=<folder of the targets> -P CheckFuzzTargets.cmake
set(max_output_bytes 65536)

string(REPLACE "|" ";" targets "${TARGETS}")
file(REMOVE_RECURSE "${CORPUS}")
execute_process(COMMAND "${SEEDS}" "${CORPUS}" ${targets} RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "FuzzSeeds failed (${result}): ${errors}")
endif()
foreach(target IN LISTS targets)
  file(READ "${FOLDER}/${target}.options" options)
  execute_process(COMMAND "${FOLDER}/${target}Fuzzer" -runs=500 -seed=1 -verbosity=0 -print_funcs=0 ${options}
                          "${CORPUS}/${target}"
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    RESULT_VARIABLE result)
  string(LENGTH "${output}" length)
  if(NOT result EQUAL 0 OR output MATCHES "runtime error:")
    message(FATAL_ERROR "${target}Fuzzer failed (${result}):\n${output}")
  endif()
  if(length GREATER max_output_bytes)
    string(SUBSTRING "${output}" 0 2000 start)
    message(FATAL_ERROR "${target}Fuzzer printed ${length} bytes; it starts:\n${start}")
  endif()
endforeach()
