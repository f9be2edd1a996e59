# Fails if the LV2 DSP module pulls in a graphics library, if the X11 UI
# module pulls in GTK (GTK 2 hosts load it, and GTK 2 and 3 cannot share a
# process), or if a module exports anything beside its descriptor.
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

check_exports(${DSP} lv2_descriptor)
if(UI)
  libraries_of(${UI} libraries)
  foreach(toolkit libgtk libgdk libglib libgobject)
    if(libraries MATCHES "${toolkit}")
      message(FATAL_ERROR "${UI} loads ${toolkit}:\n${libraries}")
    endif()
  endforeach()
  check_exports(${UI} lv2ui_descriptor)
  check_exports(${GTK3_UI} lv2ui_descriptor)
endif()
