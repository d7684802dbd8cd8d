# fenra_subsystem(<target>
#   DIRS <folder>...          source folders, searched recursively for *.cpp
#   [EXCLUDE <folder>...]     subfolders of DIRS that form libraries of their own
#   [LABEL <label>]           CTest label of the subsystem's tests (default: target)
#   [DEPENDS <lib>...]        libraries the subsystem links publicly
#   [TEST_DEPENDS <lib>...]   extra libraries of the test executable
#   [TEST_ENVIRONMENT <var=value>...] environment of every test)
#
# One static library per subsystem. Sources under a "Tests/" folder become one
# GoogleTest executable <target>Tests, sources under "Benchmarks/" one Google
# Benchmark executable <target>Benchmarks.
function(fenra_subsystem target)
  cmake_parse_arguments(ARG "" "LABEL" "DIRS;EXCLUDE;DEPENDS;TEST_DEPENDS;TEST_ENVIRONMENT" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL ${target})
  endif()

  set(sources)
  set(test_sources)
  set(bench_sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    foreach(excluded IN LISTS ARG_EXCLUDE)
      list(FILTER found EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${excluded}/")
    endforeach()
    foreach(file IN LISTS found)
      if(file MATCHES "/Tests/")
        list(APPEND test_sources ${file})
      elseif(file MATCHES "/Benchmarks/")
        list(APPEND bench_sources ${file})
      else()
        list(APPEND sources ${file})
      endif()
    endforeach()
  endforeach()

  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})

  if(FENRA_BUILD_TESTS AND test_sources)
    add_executable(${target}Tests ${test_sources})
    target_link_libraries(${target}Tests PRIVATE ${target} ${ARG_TEST_DEPENDS} FenraTestSupport GTest::gmock)
    gtest_discover_tests(${target}Tests
      PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "${ARG_TEST_ENVIRONMENT}"
      DISCOVERY_TIMEOUT 60)
  endif()

  if(FENRA_BUILD_BENCHMARKS AND bench_sources)
    add_executable(${target}Benchmarks ${bench_sources})
    target_link_libraries(${target}Benchmarks PRIVATE ${target} ${ARG_TEST_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
    set_property(GLOBAL APPEND PROPERTY FENRA_BENCHMARKS ${target}Benchmarks)
  endif()
endfunction()
