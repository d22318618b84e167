# Building automation modules. include() this file where modules are defined.
include_guard(GLOBAL)

# qv_add_automation_module(<target> SOURCES <files...> [LIBS <targets...>] [NO_REGISTER])
# A loadable module (<target>.so) exporting only the four entry points. Unless NO_REGISTER,
# it is built into <build>/modules and registered into the build's class registry after
# every build.
function(qv_add_automation_module target)
  cmake_parse_arguments(M "NO_REGISTER" "" "SOURCES;LIBS" ${ARGN})
  # The build's registry: tests and the program started from the build tree find classes here.
  set(registry "${PROJECT_BINARY_DIR}/classes")
  set(version_script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ControlModule.map")
  add_library(${target} MODULE ${M_SOURCES})
  target_link_libraries(${target} PRIVATE platform_automation_exports ${M_LIBS} platform_automation)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    AUTOMOC OFF
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS "${version_script}")
  target_link_options(${target} PRIVATE "LINKER:--version-script=${version_script}")
  # clang's sanitizer runtimes live in the executable that loads the module, so a sanitized
  # module has undefined symbols by design.
  if(NOT (QV_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
  if(NOT M_NO_REGISTER)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/modules")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env "QUORVAN_CLASS_REGISTRY=${registry}"
              $<TARGET_FILE:qv-regsvr> -s $<TARGET_FILE:${target}>
      COMMENT "Registering ${target}"
      VERBATIM)
    add_dependencies(${target} qv-regsvr)
    # What the program loads: the `program` target builds these with it.
    set_property(GLOBAL APPEND PROPERTY QV_PROGRAM_MODULES ${target})
  endif()
endfunction()

# qv_add_control_module(<target> SOURCES <files...> [LIBS <targets...>] [NO_REGISTER])
# An analysis control module: the shared control library and the automation layer, linked
# privately into the module.
function(qv_add_control_module target)
  cmake_parse_arguments(C "NO_REGISTER" "" "SOURCES;LIBS" ${ARGN})
  set(no_register)
  if(C_NO_REGISTER)
    set(no_register NO_REGISTER)
  endif()
  qv_add_automation_module(${target} ${no_register} SOURCES ${C_SOURCES} LIBS ${C_LIBS} controls_common)
endfunction()
