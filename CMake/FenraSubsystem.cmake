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
    fenra_register_test_suites(${target}Tests ${ARG_LABEL} "${ARG_TEST_ENVIRONMENT}")
  endif()

  if(FENRA_BUILD_BENCHMARKS AND bench_sources)
    add_executable(${target}Benchmarks ${bench_sources})
    target_link_libraries(${target}Benchmarks PRIVATE ${target} ${ARG_TEST_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
    set_property(GLOBAL APPEND PROPERTY FENRA_BENCHMARKS ${target}Benchmarks)
  endif()
endfunction()

# Suites that need a process of their own: the ones that run the player (in
# the test process or as a process of its own) or open windows, and the ones
# that check the first ids of a process.
set(FENRA_SUITES_ALONE
  "PlayerTest$|PlayerScriptTest$|PlayerStartup|PlayerProcessTest$|PlayerDamageTest$|^DefaultSceneFrames$|UnderXvfb$|^ObjectTest$|^SpriteIDTest$")
# The most suites that share one test process.
set(FENRA_SUITES_PER_PROCESS 16)

# CTest tests over the test suites (FenraDiscoverSuites.cmake): a suite's tests
# share one process, and so do a few consecutive suites, starting the
# engine's statics once for all of them. The list is written after each link
# and read when CTest runs.
function(fenra_register_test_suites executable label environment)
  # Every suite starts a process of its own, so the start-up counts: a
  # position-dependent executable has no relative relocations to apply (the
  # sanitizer builds keep their usual layout).
  if(NOT FENRA_SANITIZE AND NOT FENRA_TSAN)
    target_link_options(${executable} PRIVATE -no-pie)
  endif()
  if(FENRA_SANITIZE)
    set(leak_options "suppressions=${PROJECT_SOURCE_DIR}/Tools/Sanitizers/lsan.supp")
    if("EGL_PLATFORM=surfaceless" IN_LIST environment)
      # Mesa unloads its driver while thread-local blocks still point into
      # it; the leak checker's tracer faults reading them.
      string(APPEND leak_options ":use_tls=0")
    endif()
    list(APPEND environment "LSAN_OPTIONS=${leak_options}")
  elseif(FENRA_TSAN)
    list(APPEND environment "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/Tools/Sanitizers/tsan.supp")
  endif()
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${executable}_suites.cmake")
  string(REPLACE ";" "|" environment "${environment}")
  add_custom_command(TARGET ${executable} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${executable}> -D OUTPUT=${suites_file}
            -D LABEL=${label} "-D ENVIRONMENT=${environment}"
            "-D ALONE=${FENRA_SUITES_ALONE}" -D GROUP_SIZE=${FENRA_SUITES_PER_PROCESS}
            -P ${PROJECT_SOURCE_DIR}/CMake/FenraDiscoverSuites.cmake
    BYPRODUCTS ${suites_file}
    VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${executable}_include.cmake")
  file(WRITE ${include_file}
    "if(EXISTS [=[${suites_file}]=])\n"
    "  include([=[${suites_file}]=])\n"
    "else()\n"
    "  add_test(${executable}_NOT_BUILT ${executable}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
