# Ardour's own VST3 scanner over the bundle: it must list the plug-in with
# our class ID, vendor, category and stereo buses. Its cache goes to a
# private folder.
set(cache ${WORK}/cache)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${cache})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${LIBRARY_DIR} XDG_CACHE_HOME=${cache} HOME=${WORK}
          ${SCANNER} -f ${BUNDLE}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 120)
message("${out}${err}")
if(NOT status EQUAL 0 OR NOT "${out}${err}" MATCHES "Found Plugin: Kelvara")
  message(FATAL_ERROR "the scanner did not list Kelvara (exit ${status})")
endif()
file(GLOB_RECURSE caches ${cache}/*.v3i)
list(LENGTH caches count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one cache file from the scanner, found ${count}")
endif()
file(READ ${caches} info)
foreach(expected [[uid="B28A97C0793449988772FCE66F7403A9"]] [[vendor="Fenmarrow"]]
                 [[category="Fx|Distortion"]] [[n_inputs="2"]] [[n_outputs="2"]])
  string(FIND "${info}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the scanner's cache lacks ${expected}:\n${info}")
  endif()
endforeach()
