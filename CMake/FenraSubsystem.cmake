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
# the test process or as a process of its own; the game's playthrough and its
# look by name) or open windows, the threaded client on the real device (its
# render thread keeps the process's context).
set(FENRA_SUITES_ALONE
  "PlayerTest$|PlayerScriptTest$|PlayerStartup|PlayerProcessTest$|PlayerDamageTest$|^GamePlaythrough$|^GameWorldLook$|^DefaultSceneFrames$|UnderXvfb$|^GfxDeviceClient$")
# The most suites that share one test process.
set(FENRA_SUITES_PER_PROCESS 16)

# CTest tests over the test suites (FenraDiscoverSuites.cmake): a suite's tests
# share one process, and so do a few consecutive suites, starting the
# engine's statics once for all of them. The list is written after each link
# and read when CTest runs.
function(fenra_register_test_suites executable label environment)
  # A test executable's own sources compile at -O1: most of their compile
  # time at -O2 is the optimizer's on the expanded GoogleTest macros, code
  # that runs once; what the tests run is the libraries', built at the build
  # type's level.
  target_compile_options(${executable} PRIVATE -O1)
  # Every suite starts a process of its own, so the start-up counts: a
  # position-dependent executable has no relative relocations to apply (the
  # sanitizer builds keep their usual layout).
  if(NOT FENRA_SANITIZE AND NOT FENRA_TSAN)
    target_link_options(${executable} PRIVATE -no-pie)
  endif()
  if(FENRA_SANITIZE)
    # The suppressions' counts stay out of the output that tests of a player's text read.
    set(leak_options "suppressions=${PROJECT_SOURCE_DIR}/Tools/Sanitizers/lsan.supp:print_suppressions=0")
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
  set(sources_file "${CMAKE_CURRENT_BINARY_DIR}/${executable}_sources.txt")
  file(GENERATE OUTPUT ${sources_file} CONTENT "$<JOIN:$<TARGET_PROPERTY:${executable},SOURCES>,\n>\n")
  string(REPLACE ";" "|" environment "${environment}")
  add_custom_command(TARGET ${executable} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${executable}> -D OUTPUT=${suites_file}
            -D LABEL=${label} "-D ENVIRONMENT=${environment}"
            "-D ALONE=${FENRA_SUITES_ALONE}" -D GROUP_SIZE=${FENRA_SUITES_PER_PROCESS}
            -D SOURCES=${sources_file} -D SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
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

# The unity build of every target under <dir>, once all are defined: runs of
# up to FENRA_UNITY_BATCH_SIZE consecutive sources become one generated unit
# that includes them by relative path (so that another checkout hits the
# same cache entries), in the sources' order, so that objects, and the static
# initializers and test registrations in them, keep the order of the sources.
# A source compiles alone when it has options of its own, when
# SKIP_UNITY_BUILD_INCLUSION says so, or when it has a file-scope
# using-directive (which would reach every source after it in its unit).
# Benchmarks compile one source at a time, so that what a benchmark times
# does not depend on the sources that share its unit.
function(fenra_unity_build dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  # A source that two targets of the folder share keeps its object, since a
  # source's properties are the folder's.
  set(folder_sources "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        list(APPEND folder_sources "${source}")
      endforeach()
    endif()
  endforeach()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR target MATCHES "Benchmarks$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(unit_dir "${binary_dir}/CMakeFiles/${target}.dir/Unity")
    set(new_sources "")
    set(batch "")
    set(unit_count 0)
    # Writes the pending batch as one unit (a batch of one stays as it is).
    macro(close_batch)
      list(LENGTH batch batch_length)
      if(batch_length EQUAL 1)
        list(APPEND new_sources ${batch})
      elseif(batch_length GREATER 1)
        set(unit "${unit_dir}/unity_${unit_count}.cpp")
        set(content "// Generated by the build: sources compiled as one unit.\n")
        foreach(batched IN LISTS batch)
          file(RELATIVE_PATH relative "${unit_dir}" "${batched}")
          string(APPEND content "#include \"${relative}\"\n")
        endforeach()
        file(CONFIGURE OUTPUT "${unit}" CONTENT "${content}")
        set_source_files_properties(${batch} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        list(APPEND new_sources ${batch} "${unit}")
        math(EXPR unit_count "${unit_count} + 1")
      endif()
      set(batch "")
    endmacro()
    foreach(source IN LISTS sources)
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${source_dir}/${source}")
      endif()
      set(alone OFF)
      if(NOT source MATCHES "\\.cpp$")
        set(alone ON)
      else()
        foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
                         INCLUDE_DIRECTORIES)
          get_source_file_property(value "${source}" TARGET_DIRECTORY ${target} ${property})
          if(value)
            set(alone ON)
          endif()
        endforeach()
        file(STRINGS "${source}" directives REGEX "^using namespace ")
        if(directives)
          set(alone ON)
        endif()
        set(uses 0)
        foreach(listed IN LISTS folder_sources)
          if(listed STREQUAL source)
            math(EXPR uses "${uses} + 1")
          endif()
        endforeach()
        if(uses GREATER 1)
          set(alone ON)
        endif()
      endif()
      if(alone)
        close_batch()
        list(APPEND new_sources "${source}")
      else()
        list(APPEND batch "${source}")
        list(LENGTH batch batch_length)
        if(batch_length GREATER_EQUAL FENRA_UNITY_BATCH_SIZE)
          close_batch()
        endif()
      endif()
    endforeach()
    close_batch()
    set_property(TARGET ${target} PROPERTY SOURCES ${new_sources})
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    fenra_unity_build(${subdirectory})
  endforeach()
endfunction()
