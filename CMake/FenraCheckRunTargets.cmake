# A test of `make run`: it builds the player, the data builder and the data
# folder, and no test or benchmark executable.
#   cmake -D SOURCE_DIR=<repository> -D BINARY_DIR=<build folder> -P FenraCheckRunTargets.cmake

execute_process(COMMAND make -n -C "${SOURCE_DIR}" run "BUILD_DIR=${BINARY_DIR}"
  OUTPUT_VARIABLE plan
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make -n run failed (${result}):\n${plan}")
endif()
if(NOT plan MATCHES "cmake --build [^\n]* --target ([^\n]*)")
  message(FATAL_ERROR "make run builds every target:\n${plan}")
endif()
separate_arguments(targets UNIX_COMMAND "${CMAKE_MATCH_1}")

execute_process(COMMAND ninja -C "${BINARY_DIR}" -t commands ${targets}
  OUTPUT_VARIABLE commands
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ninja cannot list the commands of ${targets} (${result})")
endif()
if(commands MATCHES "-o [^ ]*(Tests|Benchmarks) ")
  message(FATAL_ERROR "make run links ${CMAKE_MATCH_0}")
endif()
foreach(needed "-o Classes/FenraPlayer " "-o Tools/DataBuilder/FenraDataBuilder " "/Content ")
  string(FIND "${commands}" "${needed}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "make run does not build \"${needed}\"")
  endif()
endforeach()
