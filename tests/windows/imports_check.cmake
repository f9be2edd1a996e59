# Every Windows binary imports only DLLs that every Windows has: the C and
# C++ run-time libraries, libpng and zlib are linked in.
#   cmake -DOBJDUMP=... -DBINARIES="a.dll;b.exe" -P imports_check.cmake
set(system_dlls kernel32.dll msvcrt.dll user32.dll gdi32.dll msimg32.dll advapi32.dll
  shell32.dll ole32.dll oleaut32.dll comdlg32.dll ws2_32.dll)
foreach(binary IN LISTS BINARIES)
  execute_process(COMMAND ${OBJDUMP} -p ${binary} OUTPUT_VARIABLE table RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump cannot read ${binary}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${table}")
  if(NOT imports)
    message(FATAL_ERROR "${binary}: no import table found")
  endif()
  foreach(line IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${line}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" lower)
    if(NOT lower IN_LIST system_dlls)
      message(SEND_ERROR "${binary} imports ${dll}, which is not a system DLL")
    endif()
  endforeach()
  message(STATUS "${binary}: ${imports}")
endforeach()
