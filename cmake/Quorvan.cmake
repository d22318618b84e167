# qv_add_test(<target> PREFIX <ctest prefix> SOURCES <files...> LIBS <targets...>)
# A GoogleTest program whose cases register with CTest as "<prefix>.<Suite>.<Case>",
# every one run headless (the shared main sets the offscreen platform).
function(qv_add_test target)
  cmake_parse_arguments(T "" "PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} qv_test_main)
  # Where tests find shipped data files and built modules.
  target_compile_definitions(${target} PRIVATE
    QUORVAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUORVAN_BUILD_DIR="${PROJECT_BINARY_DIR}")
  # Listing the cases starts the program: slower under the sanitizers and on a busy machine.
  gtest_discover_tests(${target} TEST_PREFIX "${T_PREFIX}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
endfunction()

# qv_add_bench(<target> SOURCES <files...> LIBS <targets...>)
function(qv_add_bench target)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${B_SOURCES})
  target_link_libraries(${target} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# qv_add_control_test(<target> PREFIX <prefix> MODULE <module target> SOURCES <files...> LIBS <targets...>)
# A control suite: qv_add_test plus the module under test (QV_MODULE) and the tools that
# register and drive it (QV_REGSVR, QV_INVOKE), built before the suite; see
# tests/support/ControlFixture.h.
function(qv_add_control_test target)
  cmake_parse_arguments(T "" "PREFIX;MODULE" "SOURCES;LIBS" ${ARGN})
  qv_add_test(${target} PREFIX ${T_PREFIX} SOURCES ${T_SOURCES} LIBS ${T_LIBS} platform_automation)
  target_compile_definitions(${target} PRIVATE
    QV_MODULE="$<TARGET_FILE:${T_MODULE}>"
    QV_REGSVR="$<TARGET_FILE:qv-regsvr>"
    QV_INVOKE="$<TARGET_FILE:qv-invoke>")
  add_dependencies(${target} ${T_MODULE} qv-regsvr qv-invoke)
endfunction()
