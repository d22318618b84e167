# qv_add_test(<target> PREFIX <ctest prefix> [SHARDS <n>] SOURCES <files...> LIBS <targets...>)
# A GoogleTest program, run headless (the shared main sets the offscreen platform). It registers
# with CTest as one test named <prefix>, or as <prefix>.1 ... <prefix>.<n> when split into n
# shards of its cases: starting a program under the sanitizers costs more than most cases, so
# cases share a process. Run one case with the program itself: <target> --gtest_filter=...
function(qv_add_test target)
  cmake_parse_arguments(T "" "PREFIX;SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} qv_test_main)
  if(QV_SANITIZE)
    # The code under test keeps its optimisation; the tests' own code runs little, and under
    # the sanitizers the optimiser is most of the cost of building it. Nothing here is fuzzed.
    target_compile_options(${target} PRIVATE -O0 $<$<BOOL:${QV_FUZZ}>:-fno-sanitize=fuzzer-no-link>)
  endif()
  # Where tests find shipped data files and built modules.
  target_compile_definitions(${target} PRIVATE
    QUORVAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUORVAN_BUILD_DIR="${PROJECT_BINARY_DIR}")
  if(NOT T_SHARDS OR T_SHARDS LESS_EQUAL 1)
    add_test(NAME ${T_PREFIX} COMMAND ${target} --gtest_brief=1)
  else()
    math(EXPR last "${T_SHARDS} - 1")
    foreach(shard RANGE ${last})
      math(EXPR number "${shard} + 1")
      add_test(NAME ${T_PREFIX}.${number} COMMAND ${target} --gtest_brief=1)
      # The long programs start first, so that no shard is left running alone at the end.
      set_tests_properties(${T_PREFIX}.${number} PROPERTIES COST ${T_SHARDS}
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  endif()
endfunction()

# qv_add_bench(<target> SOURCES <files...> LIBS <targets...>)
function(qv_add_bench target)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${B_SOURCES})
  target_link_libraries(${target} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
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
