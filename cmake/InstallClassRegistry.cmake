# Run by `cmake --install` (see QuorvanInstall.cmake): writes the installed class registry by
# registering each installed module, then records the module paths relative to the registry
# folder, so the installed tree can be moved or packaged (DESTDIR) as a whole.
# In: QV_REGSVR, QV_MODULE_FILES, QV_MODULE_DIR, QV_REGISTRY_DIR (relative to the prefix).
get_filename_component(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" REALPATH)
set(registry "${root}/${QV_REGISTRY_DIR}")
set(modules "${root}/${QV_MODULE_DIR}")
file(REMOVE_RECURSE "${registry}")
file(MAKE_DIRECTORY "${registry}")
message(STATUS "Registering: ${registry}")
foreach(name ${QV_MODULE_FILES})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "QUORVAN_CLASS_REGISTRY=${registry}" "${QV_REGSVR}" -s "${modules}/${name}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Registering ${modules}/${name} failed (${failed})")
  endif()
endforeach()
file(RELATIVE_PATH relative "${registry}" "${modules}")
file(GLOB_RECURSE entries "${registry}/*")
foreach(entry ${entries})
  file(READ "${entry}" text)
  string(REPLACE "=${modules}/" "=${relative}/" text "${text}")
  file(WRITE "${entry}" "${text}")
endforeach()
