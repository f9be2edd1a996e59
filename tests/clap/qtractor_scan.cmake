# Qtractor's own plug-in scanner loads the module, creates and initialises its
# plug-in and prints what it found: one stereo effect with 22 parameters and
# an editor.
#
#   cmake -DPLUGIN=.../Kelvara.clap [-DSANITIZER_RUNTIME=...] -P qtractor_scan.cmake
#
# A sanitized module needs its sanitizer's runtime loaded first, which the
# scanner (not built with it) gets by preloading; its own leaks are not ours.
find_program(SCANNER qtractor_plugin_scan PATHS /usr/lib/${ARCH}/qtractor /usr/lib/x86_64-linux-gnu/qtractor
  /usr/lib/aarch64-linux-gnu/qtractor /usr/lib/qtractor NO_DEFAULT_PATH)
if(NOT SCANNER)
  message(FATAL_ERROR "qtractor_plugin_scan not found: install qtractor, as scripts/install-deps.sh does")
endif()
file(WRITE ${WORK}/scan-input.txt "CLAP:${PLUGIN}\n")
set(run ${SCANNER})
if(SANITIZER_RUNTIME)
  set(run ${CMAKE_COMMAND} -E env LD_PRELOAD=${SANITIZER_RUNTIME} ASAN_OPTIONS=detect_leaks=0 ${SCANNER})
endif()
execute_process(COMMAND ${run} INPUT_FILE ${WORK}/scan-input.txt
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
message(STATUS "qtractor_plugin_scan: ${listing}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qtractor_plugin_scan failed (${status}): ${errors}")
endif()
string(REPLACE "+" "\\+" path "${PLUGIN}")
if(NOT listing MATCHES "CLAP\\|Kelvara\\|2:2\\|0:0\\|22:[0-9]+\\|([A-Z]+,)*GUI(,[A-Z]+)*\\|${path}\\|0\\|")
  message(FATAL_ERROR "qtractor_plugin_scan listed:\n${listing}\nexpected CLAP|Kelvara|2:2|0:0|22:...|...GUI...|${PLUGIN}|0|...")
endif()
