# Installs the build into WORK and looks through every installed file, the
# binaries with their debug information included, for the source and build
# folders' names (as given and with links resolved).
#
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK=... -P no_build_folders.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/usr
  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${log}")
endif()

# Every edition and the tool, or the search below proves nothing.
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${WORK} ${WORK}/*)
foreach(expected usr/lib/vst/Kelvara.so usr/lib/clap/Kelvara.clap usr/lib/lv2/Kelvara.lv2/kelvara_dsp.so
                 usr/lib/lv2/Kelvara.lv2/manifest.ttl usr/bin/kelvara-render)
  if(NOT expected IN_LIST installed)
    message(FATAL_ERROR "the install lacks ${expected}; it holds:\n${installed}")
  endif()
endforeach()

set(folders ${SOURCE_DIR} ${BUILD_DIR})
foreach(folder ${SOURCE_DIR} ${BUILD_DIR})
  file(REAL_PATH ${folder} real)
  list(APPEND folders ${real})
endforeach()
list(REMOVE_DUPLICATES folders)
set(patterns)
foreach(folder ${folders})
  list(APPEND patterns -e ${folder})
endforeach()
execute_process(COMMAND grep -r -l -a -F ${patterns} ${WORK}
  OUTPUT_VARIABLE naming RESULT_VARIABLE status)
if(status EQUAL 0)
  message(FATAL_ERROR "installed files that name ${folders}:\n${naming}")
elseif(NOT status EQUAL 1)
  message(FATAL_ERROR "grep failed (${status})")
endif()
list(LENGTH installed count)
message(STATUS "${count} installed files, none naming ${folders}")
