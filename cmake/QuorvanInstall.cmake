# `cmake --install`: the program where a Linux desktop program lives.
#   bin/                        quorvan and the tools (qv-*)
#   lib/quorvan/modules/        the operation modules
#   lib/quorvan/classes/        their class registry, module paths relative to it
#   share/quorvan/              data/: INI templates, units, help pages, the sample map set
#   share/applications/, share/icons/hicolor/scalable/apps/, share/mime/packages/
#                               the desktop entry, the icon and the file types
# The installed program finds the registry and the data relative to its own executable, so the
# installed tree works wherever it is put. Included by the top CMakeLists.txt after every folder.
include_guard(GLOBAL)

# The tools: every executable of tools/ but the one that writes the sample for the source tree.
set(qv_tools)
foreach(list_file ${qv_folder_lists})
  get_filename_component(dir ${list_file} DIRECTORY)
  if(NOT dir MATCHES "^${PROJECT_SOURCE_DIR}/tools/")
    continue()
  endif()
  get_property(dir_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${dir_targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND target MATCHES "^qv-" AND NOT target STREQUAL "qv-make-sample")
      list(APPEND qv_tools ${target})
    endif()
  endforeach()
endforeach()

# Installed programs carry no symbols or debug sections (the build keeps them): a fraction of the
# size, as a packaged program is.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS quorvan ${qv_tools} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${qv_program_modules} LIBRARY DESTINATION ${QV_INSTALL_MODULEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${QV_INSTALL_DATADIR}
  PATTERN desktop EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/quorvan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/quorvan.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/quorvan-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME quorvan.xml)

# The registry is written at install time by registering the installed modules, so it names
# exactly them; the build's qv-regsvr does it (the same program as the installed one).
set(qv_module_files)
foreach(module ${qv_program_modules})
  list(APPEND qv_module_files "$<TARGET_FILE_NAME:${module}>")
endforeach()
install(CODE "
  set(QV_REGSVR \"$<TARGET_FILE:qv-regsvr>\")
  set(QV_MODULE_FILES \"${qv_module_files}\")
  set(QV_MODULE_DIR \"${QV_INSTALL_MODULEDIR}\")
  set(QV_REGISTRY_DIR \"${QV_INSTALL_REGISTRYDIR}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallClassRegistry.cmake\")
")
