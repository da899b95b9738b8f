# Helpers shared by the program, the tests, the fuzz targets and the benchmarks.

# The target demo_data packs demo/ into "data.dat" in ${CMAKE_BINARY_DIR}/bin and
# copies demo/loose/ beside it, as the game's own folder holds its data.
function(quarnel_pack_demo)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  file(GLOB_RECURSE demo_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/*)
  set(script ${CMAKE_SOURCE_DIR}/tools/build/pack_data.py)
  set(archive ${CMAKE_BINARY_DIR}/bin/data.dat)
  add_custom_command(OUTPUT ${archive}
    COMMAND Python3::Interpreter ${script} ${CMAKE_SOURCE_DIR}/demo ${CMAKE_BINARY_DIR}/bin
    DEPENDS ${script} ${demo_files}
    COMMENT "Packing the demo data into data.dat"
    VERBATIM)
  # The demo keeps its binary game data as XML; the data tool writes the
  # binaries into "Binary" beside the program, where the game looks for them.
  add_executable(gamedata_tool ${CMAKE_SOURCE_DIR}/tools/gamedata/GameDataTool.cpp
                 ${CMAKE_SOURCE_DIR}/tools/gamedata/GameDataXml.cpp ${CMAKE_SOURCE_DIR}/tools/gamedata/GameDataCheck.cpp)
  target_link_libraries(gamedata_tool PRIVATE quarnel_objs)
  set(game_data_files)
  foreach(kind leveldata gamedata)
    set(source ${CMAKE_SOURCE_DIR}/demo/gamedata/${kind}.xml)
    set(binary ${CMAKE_BINARY_DIR}/bin/Binary/${kind}.bin)
    add_custom_command(OUTPUT ${binary}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/Binary
      COMMAND gamedata_tool pack ${kind} ${source} ${binary}
      DEPENDS gamedata_tool ${source}
      COMMENT "Writing the demo's ${kind}.bin"
      VERBATIM)
    list(APPEND game_data_files ${binary})
  endforeach()
  add_custom_target(demo_data ALL DEPENDS ${archive} ${game_data_files})
endfunction()

# Lays the demo data out beside the program, as the game's own folder would be.
function(quarnel_lay_out_demo target)
  add_dependencies(${target} demo_data)
endfunction()

# The test suites that drive the built program, or a browser or dialog, under
# an X server of their own: each of their tests runs in a process of its own,
# so that they can run side by side and a hung one names itself. Their tests,
# and the scripts that play the built program, carry the label "program" too.
set(QUARNEL_SOLO_SUITES "*ProgramTest.*:*WindowTest.*:DemoMenuTest.*:WebViewTest.*:SkinTest.*")

# One test binary per test label:
# quarnel_test_binary(<label> <source or folder>... [LINKS <library>...] [ARGS <argument>...]
#                     [SHARDS <count>])
# A folder stands for every *.cpp below it. The binary links quarnel_objs
# unless LINKS names what it tests instead. ARGS go on the command line of
# every test, where the engine reads its options. The tests of the solo
# suites are registered one by one; the others run as SHARDS processes (one
# by default), each taking every SHARDS-th test: a process's start costs the
# sanitizer build half a second, more than most tests take.
function(quarnel_test_binary label)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "SHARDS" "LINKS;ARGS")
  if(NOT ARG_LINKS)
    set(ARG_LINKS quarnel_objs)
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  set(sources)
  foreach(item IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${item})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${item}/*.cpp)
      list(APPEND sources ${found})
    else()
      list(APPEND sources ${CMAKE_SOURCE_DIR}/${item})
    endif()
  endforeach()
  set(target tests_${label})
  add_executable(${target} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/HeadlessEnvironment.cpp)
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gmock GTest::gtest GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE QUARNEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The test binaries that link the same libraries (and so are built with the
  # same definitions) share one precompiled header of the test framework and
  # the standard library, made with the first of them.
  string(MAKE_C_IDENTIFIER "QUARNEL_TEST_HEADER_OWNER_${ARG_LINKS}" owner_property)
  get_property(header_owner GLOBAL PROPERTY ${owner_property})
  if(header_owner)
    target_precompile_headers(${target} REUSE_FROM ${header_owner})
  else()
    target_precompile_headers(${target} PRIVATE <gmock/gmock.h> <gtest/gtest.h> <algorithm> <filesystem>
                              <functional> <memory> <string> <vector>)
    set_property(GLOBAL PROPERTY ${owner_property} ${target})
  endif()
  set(environment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;QUARNEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${target}
    EXTRA_ARGS ${ARG_ARGS}
    TEST_FILTER ${QUARNEL_SOLO_SUITES}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  # The environment and the labels are set once the tests are discovered: the
  # discovery script passes each list element on as a property of its own, so
  # a list value given there would keep only its first element.
  set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
  file(WRITE ${environment_script}
       "if(${target}_TESTS)\n"
       "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\"\n"
       "                       LABELS \"${label};program\")\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
  math(EXPR last_shard "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last_shard})
    set(name ${target})
    if(ARG_SHARDS GREATER 1)
      set(name ${target}_${shard})
    endif()
    add_test(NAME ${name} COMMAND ${target} --gtest_filter=-${QUARNEL_SOLO_SUITES} ${ARG_ARGS}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS ${label} ENVIRONMENT
                         "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# A fuzz target: a libFuzzer binary in the fuzz preset; elsewhere a replay
# binary whose test runs every file of fuzz/corpus/<name>.
# quarnel_fuzz_target(<name> <source> [LINKS <library>...]), quarnel_objs by default.
function(quarnel_fuzz_target name source)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "LINKS")
  if(NOT ARG_LINKS)
    set(ARG_LINKS quarnel_objs)
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  if(QUARNEL_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    if(QUARNEL_TESTS)
      add_test(NAME replay_${name}
               COMMAND ${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
      set_tests_properties(replay_${name} PROPERTIES LABELS fuzz)
    endif()
  endif()
endfunction()

# A benchmark program (Google Benchmark is available to those that want it).
# Benchmarks are left out of "all", which `make test` builds and needs none of;
# the target "benchmarks" builds them all (`make build` asks for it).
function(quarnel_bench name)
  add_executable(${name} EXCLUDE_FROM_ALL ${ARGN})
  target_link_libraries(${name} PRIVATE quarnel_objs benchmark::benchmark)
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks ${name})
endfunction()
