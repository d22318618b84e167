# The order the cases of every test program run in: shuffled by one seed, new for each build
# tree (so each CI run tries another order) and kept in its cache, so that a failing order can
# be run again: -DQV_TEST_SEED=<seed>, or <program> --gtest_shuffle --gtest_random_seed=<seed>.
set(QV_TEST_SEED "" CACHE STRING "seed of the order the test programs run their cases in (empty: a new one)")
if(QV_TEST_SEED STREQUAL "")
  string(RANDOM LENGTH 5 ALPHABET 0123456789 qv_seed)
  math(EXPR qv_seed "${qv_seed} % 99999 + 1")
  set(QV_TEST_SEED ${qv_seed} CACHE STRING "seed of the order the test programs run their cases in (empty: a new one)" FORCE)
endif()
message(STATUS "Test cases run shuffled with the seed ${QV_TEST_SEED}")

# The exit status of a test program whose cases passed except those that skipped themselves
# (GTEST_SKIP): CTest reports it as skipped. A status, not a line of output, so that a failure
# in the same program, or one found as it exits (a leak), can never pass for a skip.
set(QV_TEST_SKIPPED_EXIT 77)

# qv_add_test(<target> PREFIX <ctest prefix> [SHARDS <n>] SOURCES <files...> LIBS <targets...>)
# A GoogleTest program, run headless (the shared main sets the offscreen platform). It registers
# with CTest as one test named <prefix>, or as <prefix>.1 ... <prefix>.<n> when split into n
# shards of its cases: starting a program under the sanitizers costs more than most cases, so
# cases share a process. Its cases run shuffled (QV_TEST_SEED), and a program some of whose
# cases skipped themselves shows as skipped. Run one case with the program itself:
# <target> --gtest_filter=...
function(qv_add_test target)
  cmake_parse_arguments(T "" "PREFIX;SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} qv_test_main)
  # Where tests find shipped data files and built modules.
  target_compile_definitions(${target} PRIVATE
    QUORVAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUORVAN_BUILD_DIR="${PROJECT_BINARY_DIR}")
  set(order "GTEST_SHUFFLE=1;GTEST_RANDOM_SEED=${QV_TEST_SEED}")
  if(NOT T_SHARDS OR T_SHARDS LESS_EQUAL 1)
    add_test(NAME ${T_PREFIX} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${T_PREFIX} PROPERTIES ENVIRONMENT "${order}" SKIP_RETURN_CODE ${QV_TEST_SKIPPED_EXIT})
  else()
    math(EXPR last "${T_SHARDS} - 1")
    foreach(shard RANGE ${last})
      math(EXPR number "${shard} + 1")
      add_test(NAME ${T_PREFIX}.${number} COMMAND ${target} --gtest_brief=1)
      # The long programs start first, so that no shard is left running alone at the end.
      set_tests_properties(${T_PREFIX}.${number} PROPERTIES COST ${T_SHARDS}
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard};${order}"
        SKIP_RETURN_CODE ${QV_TEST_SKIPPED_EXIT})
    endforeach()
  endif()
endfunction()

# qv_add_bench(<target> SOURCES <files...> LIBS <targets...>)
function(qv_add_bench target)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${B_SOURCES} ${PROJECT_SOURCE_DIR}/bench/support/Threads.cpp)
  target_link_libraries(${target} PRIVATE ${B_LIBS} TBB::tbb benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# qv_add_control_test(<target> PREFIX <prefix> MODULE <module target> [SHARDS <n>] SOURCES <files...> LIBS <targets...>)
# A control suite: qv_add_test plus the module under test (QV_MODULE) and the tools that
# register and drive it (QV_REGSVR, QV_INVOKE), built before the suite; see
# tests/support/ControlFixture.h.
function(qv_add_control_test target)
  cmake_parse_arguments(T "" "PREFIX;MODULE;SHARDS" "SOURCES;LIBS" ${ARGN})
  qv_add_test(${target} PREFIX ${T_PREFIX} SHARDS "${T_SHARDS}" SOURCES ${T_SOURCES} LIBS ${T_LIBS} platform_automation)
  target_compile_definitions(${target} PRIVATE
    QV_MODULE="$<TARGET_FILE:${T_MODULE}>"
    QV_REGSVR="$<TARGET_FILE:qv-regsvr>"
    QV_INVOKE="$<TARGET_FILE:qv-invoke>")
  add_dependencies(${target} ${T_MODULE} qv-regsvr qv-invoke)
endfunction()

# qv_automoc_where_needed(<folder>): moc only for the targets of Folder and below whose sources,
# or the headers beside them, declare Qt objects. Scanning every other target and compiling its
# empty moc file cost a tenth of the build, and the scan made each target wait for all it links.
function(qv_automoc_where_needed folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(needs OFF)
    foreach(source ${sources})
      if(source MATCHES "\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
      cmake_path(REPLACE_EXTENSION path LAST_ONLY .h OUTPUT_VARIABLE header)
      foreach(file ${path} ${header})
        if(EXISTS ${file})
          file(STRINGS ${file} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
          if(found)
            set(needs ON)
            break()
          endif()
        endif()
      endforeach()
      if(needs)
        break()
      endif()
    endforeach()
    set_target_properties(${target} PROPERTIES AUTOMOC ${needs})
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub ${folders})
    qv_automoc_where_needed(${sub})
  endforeach()
endfunction()

# qv_instrument_fuzzed_libraries(): libFuzzer's coverage instrumentation for the fuzz targets
# and every library of this project they link, and for nothing else: it slows the compiler
# and the suite, and only the fuzzers read it.
function(qv_instrument_fuzzed_libraries)
  get_property(pending GLOBAL PROPERTY QV_FUZZ_TARGETS)
  set(done)
  while(pending)
    list(POP_FRONT pending target)
    if(target IN_LIST done OR NOT TARGET ${target})
      continue()
    endif()
    get_target_property(imported ${target} IMPORTED)
    get_target_property(type ${target} TYPE)
    if(imported OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    list(APPEND done ${target})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
    # Libraries a target loads at run time (QV_LOADS) are fuzzed through it as well.
    get_target_property(loads ${target} QV_LOADS)
    if(loads)
      list(APPEND pending ${loads})
    endif()
  endwhile()
endfunction()
