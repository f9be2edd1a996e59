# Fails if the LV2 DSP module pulls in a graphics library, if the X11 UI
# module pulls in GTK (GTK 2 hosts load it, and GTK 2 and 3 cannot share a
# process), if a module exports anything beside its descriptor, or if a
# module carries any of the VST 2.4 plug-in (ADelay, the vst:: layer): the
# LV2 edition adapts the engine and the editor directly.
function(libraries_of module out)
  execute_process(COMMAND ldd ${module} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ldd could not read ${module}")
  endif()
  set(${out} "${libraries}" PARENT_SCOPE)
endfunction()

libraries_of(${DSP} libraries)
foreach(graphics libX11 libxcb libXext libcairo libpixman libpng libfontconfig libfreetype)
  if(libraries MATCHES "${graphics}")
    message(FATAL_ERROR "${DSP} loads ${graphics}:\n${libraries}")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/../support/check_exports.cmake)

function(check_no_vst2 module)
  execute_process(COMMAND nm -C ${module} OUTPUT_VARIABLE symbols ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm could not read ${module}")
  endif()
  string(REGEX MATCHALL "[^\n]*(ADelay|vst::)[^\n]*" vst2 "${symbols}")
  if(vst2)
    list(JOIN vst2 "\n" vst2)
    message(FATAL_ERROR "${module} carries VST 2.4 code:\n${vst2}")
  endif()
endfunction()

check_exports(${DSP} lv2_descriptor)
check_no_vst2(${DSP})
if(UI)
  libraries_of(${UI} libraries)
  foreach(toolkit libgtk libgdk libglib libgobject)
    if(libraries MATCHES "${toolkit}")
      message(FATAL_ERROR "${UI} loads ${toolkit}:\n${libraries}")
    endif()
  endforeach()
  check_exports(${UI} lv2ui_descriptor)
  check_exports(${GTK3_UI} lv2ui_descriptor)
  check_no_vst2(${UI})
  check_no_vst2(${GTK3_UI})
endif()
