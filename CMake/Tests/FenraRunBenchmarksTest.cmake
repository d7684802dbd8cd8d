# The benchmark runner against a stand-in benchmark program that lists names of every form the project's
# benchmarks take (arguments, template arguments, "::", spaces, "+", ".") and records which ones each run selected.
#   cmake -D SOURCE_DIR=<repository> -D WORK_DIR=<scratch folder> -P FenraRunBenchmarksTest.cmake

set(runner "${SOURCE_DIR}/CMake/FenraRunBenchmarks.cmake")
set(failures "")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(names "BM_Plain" "BM_Plain/8" "BM_Plain/16" "BM_Templated<int>/4" "ScriptingInvocation::Invoke"
          "BM_BehaviourUpdate beside a C++ call" "BM_Pair+Anchor" "BM_Dot.Name")
list(JOIN names "\n" listing)
file(WRITE "${WORK_DIR}/names" "${listing}\n")

# stand_in(<file> <what a filtered listing prints>): a program that lists its names, prints the names a filter
# selects (through grep's extended expressions), and when it runs appends them to the run log.
function(stand_in file filtered_listing)
  file(WRITE "${file}" "#!/bin/sh
names='${WORK_DIR}/names'
filter=''
list=0
for argument in \"$@\"; do
  case \"$argument\" in
    --benchmark_filter=*) filter=\"\${argument#--benchmark_filter=}\" ;;
    --benchmark_list_tests=true) list=1 ;;
  esac
done
if [ -z \"$filter\" ]; then cat \"$names\"; exit 0; fi
${filtered_listing}
if [ $list = 1 ]; then exit 0; fi
grep -E \"$filter\" \"$names\" >> '${WORK_DIR}/ran'
exit 0
")
  file(CHMOD "${file}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

# Every family runs once, and each name in exactly one run.
stand_in("${WORK_DIR}/literal" "if [ $list = 1 ]; then grep -E \"$filter\" \"$names\"; fi")
execute_process(COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=${WORK_DIR}/literal -P ${runner}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(STRINGS "${WORK_DIR}/ran" ran)
list(SORT ran)
set(expected ${names})
list(SORT expected)
if(NOT result EQUAL 0)
  string(APPEND failures "every family: the runner failed:\n${output}\n")
elseif(NOT ran STREQUAL expected)
  string(APPEND failures "every family: ran \"${ran}\", expected \"${expected}\"\n")
endif()

# A family whose filter the program answers with nothing fails the run, naming it (CMake's message wraps its
# lines where the paths' lengths put them).
file(REMOVE "${WORK_DIR}/ran")
stand_in("${WORK_DIR}/unmatched" "if [ $list = 1 ] && [ \"$filter\" != '^BM_Plain(/|$)' ]; then exit 0; fi
if [ $list = 1 ]; then grep -E \"$filter\" \"$names\"; fi")
execute_process(COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=${WORK_DIR}/unmatched -P ${runner}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  string(APPEND failures "a filter that selects nothing: the runner passed:\n${output}\n")
elseif(NOT output MATCHES "ScriptingInvocation::Invoke[ \t\r\n]+\\(its filter selects nothing\\)")
  string(APPEND failures "a filter that selects nothing: not named:\n${output}\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
