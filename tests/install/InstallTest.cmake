# Installs the build into a private temporary prefix, moves the tree, and runs it from there.
# In: BUILD_DIR, BINDIR, DATADIR, REGISTRYDIR, DESKTOP_FILE_VALIDATE and XMLLINT (may be empty).
execute_process(COMMAND mktemp -d /tmp/qv-install-XXXXXX OUTPUT_VARIABLE tmp OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE failed)
if(failed OR NOT IS_DIRECTORY "${tmp}")
  message(FATAL_ERROR "mktemp failed")
endif()
set(staged "${tmp}/staged")
set(prefix "${tmp}/moved")

macro(finish)
  file(REMOVE_RECURSE "${tmp}")
endmacro()

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${staged}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
if(failed)
  finish()
  message(FATAL_ERROR "cmake --install failed:\n${out}\n${err}")
endif()
# The whole tree moves: what it finds, it finds relative to its executables.
file(RENAME "${staged}" "${prefix}")

set(wanted
  ${BINDIR}/quorvan ${BINDIR}/qv-run ${BINDIR}/qv-eval ${BINDIR}/qv-regsvr
  ${DATADIR}/quorvan/sample/Sample.ogs ${DATADIR}/quorvan/sample/Sample.scr ${DATADIR}/quorvan/Shading.Ini
  ${DATADIR}/quorvan/units/unicalc.unc ${DATADIR}/quorvan/help/quorvan
  ${DATADIR}/applications/quorvan.desktop ${DATADIR}/icons/hicolor/scalable/apps/quorvan.svg
  ${DATADIR}/mime/packages/quorvan.xml)
foreach(path ${wanted})
  if(NOT EXISTS "${prefix}/${path}")
    finish()
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
# Installed stripped: no symbol table nor debug sections in the program, a tool or a module.
file(GLOB installed_modules "${prefix}/lib*/quorvan/modules/*.so")
list(GET installed_modules 0 a_module)
foreach(binary "${prefix}/${BINDIR}/quorvan" "${prefix}/${BINDIR}/qv-run" "${a_module}")
  execute_process(COMMAND readelf -S --wide "${binary}" OUTPUT_VARIABLE sections RESULT_VARIABLE failed)
  if(failed OR sections MATCHES "\\.symtab|\\.debug_info")
    finish()
    message(FATAL_ERROR "not stripped (${failed}): ${binary}")
  endif()
endforeach()
# Module paths in the registry are relative, and name installed modules.
file(GLOB classes "${prefix}/${REGISTRYDIR}/CLSID/*")
list(LENGTH classes count)
if(count LESS 20)
  finish()
  message(FATAL_ERROR "the installed registry holds ${count} classes")
endif()
foreach(entry ${classes})
  file(STRINGS "${entry}" server REGEX "^InprocServer=")
  string(REPLACE "InprocServer=" "" server "${server}")
  if(IS_ABSOLUTE "${server}" OR NOT EXISTS "${prefix}/${REGISTRYDIR}/${server}")
    finish()
    message(FATAL_ERROR "${entry} names ${server}")
  endif()
endforeach()

# A fresh account, offscreen, no registry or data folder named.
set(run ${CMAKE_COMMAND} -E env --unset=QUORVAN_CLASS_REGISTRY --unset=QUORVAN_DATA_DIR
  QT_QPA_PLATFORM=offscreen HOME=${tmp}/home XDG_CONFIG_HOME=${tmp}/home/config XDG_RUNTIME_DIR=${tmp}/home
  /usr/bin/timeout 120)
file(MAKE_DIRECTORY "${tmp}/home")
set(sample "${prefix}/${DATADIR}/quorvan/sample")
execute_process(COMMAND ${run} "${prefix}/${BINDIR}/quorvan" "${sample}/Sample.ogs" --quit-after-startup
  WORKING_DIRECTORY "${tmp}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
if(failed OR NOT out MATCHES "^Quorvan - Sample.ogs\n4\n")
  finish()
  message(FATAL_ERROR "the installed program did not open the sample (${failed}):\n${out}\n${err}")
endif()
# The sample script runs its operations through the installed modules.
execute_process(COMMAND ${run} "${prefix}/${BINDIR}/qv-run" "${sample}/Sample.ogs" "${sample}/Sample.scr"
  WORKING_DIRECTORY "${tmp}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
if(failed)
  finish()
  message(FATAL_ERROR "the installed qv-run failed on the sample (${failed}):\n${out}\n${err}")
endif()
# GDAL stands behind a part the tools load on first use; the installed one must be found.
execute_process(COMMAND ${run} "${prefix}/${BINDIR}/qv-export" --layer=Elevation "${sample}/Sample.ogs" "${tmp}/sample.tif"
  WORKING_DIRECTORY "${tmp}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
if(failed OR NOT EXISTS "${tmp}/sample.tif")
  finish()
  message(FATAL_ERROR "the installed qv-export did not write a GeoTIFF (${failed}):\n${out}\n${err}")
endif()
# Without its part a tool says why it cannot write the file, and does not crash.
file(GLOB part "${prefix}/lib*/quorvan/libquorvan-geo.so")
if(NOT part)
  finish()
  message(FATAL_ERROR "not installed: libquorvan-geo.so")
endif()
file(RENAME "${part}" "${part}.away")
execute_process(COMMAND ${run} "${prefix}/${BINDIR}/qv-export" --layer=Elevation "${sample}/Sample.ogs" "${tmp}/again.tif"
  WORKING_DIRECTORY "${tmp}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
file(RENAME "${part}.away" "${part}")
if(NOT failed EQUAL 1 OR NOT err MATCHES "GDAL part cannot be loaded" OR EXISTS "${tmp}/again.tif")
  finish()
  message(FATAL_ERROR "qv-export without its GDAL part (${failed}):\n${out}\n${err}")
endif()

if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${prefix}/${DATADIR}/applications/quorvan.desktop"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
  if(failed)
    finish()
    message(FATAL_ERROR "desktop-file-validate:\n${out}${err}")
  endif()
endif()
if(XMLLINT)
  foreach(xml ${DATADIR}/mime/packages/quorvan.xml ${DATADIR}/icons/hicolor/scalable/apps/quorvan.svg)
    execute_process(COMMAND "${XMLLINT}" --noout "${prefix}/${xml}" ERROR_VARIABLE err RESULT_VARIABLE failed)
    if(failed)
      finish()
      message(FATAL_ERROR "xmllint ${xml}:\n${err}")
    endif()
  endforeach()
endif()
finish()
