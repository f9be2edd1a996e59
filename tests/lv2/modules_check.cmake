# Fails if the LV2 DSP module pulls in a graphics library, or if a module
# exports anything beside its descriptor.
execute_process(COMMAND ldd ${DSP} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd could not read ${DSP}")
endif()
foreach(graphics libX11 libxcb libXext libcairo libpixman libpng libfontconfig libfreetype)
  if(libraries MATCHES "${graphics}")
    message(FATAL_ERROR "${DSP} loads ${graphics}:\n${libraries}")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/../support/check_exports.cmake)

check_exports(${DSP} lv2_descriptor)
if(UI)
  check_exports(${UI} lv2ui_descriptor)
endif()
