# The texts of the Windows zip, made at configure time in the build folder:
# CR LF line ends, without the lines that mark a guide's checked examples
# (<!-- check: ... -->), and with BOM a UTF-8 byte-order mark, so that Notepad
# reads the text as UTF-8 on any Windows. Each made file is added to
# SD_WINDOWS_TEXTS.
function(sd_windows_text source target_name bom)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  # The markers of the examples the package check runs mean nothing in Notepad.
  string(REGEX REPLACE "<!-- check: [^\n]*-->\n" "" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  if(bom STREQUAL "BOM")
    string(ASCII 239 187 191 mark)  # EF BB BF
    string(PREPEND text "${mark}")
  endif()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target_name} "${text}")
  set(SD_WINDOWS_TEXTS ${SD_WINDOWS_TEXTS} ${CMAKE_CURRENT_BINARY_DIR}/${target_name} PARENT_SCOPE)
endfunction()

# The licences of the runtime the MinGW-w64 program is linked with (the
# mingw-w64 C runtime and winpthreads, and the GCC runtime libraries), whose
# terms ask that their notices go with the program: copied from the
# toolchain's Debian packages into FOLDER of the build folder, in CR LF.
function(sd_windows_licences folder)
  set(notices
      mingw-w64.txt /usr/share/doc/mingw-w64-x86-64-dev/copyright
      gcc.txt /usr/share/doc/gcc-mingw-w64-base/copyright)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${folder})
  while(notices)
    list(POP_FRONT notices name source)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${source} is missing: the Windows zip carries it (install the MinGW-w64 packages of tools/install-deps.sh)")
    endif()
    file(READ ${source} text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${folder}/${name} "${text}")
  endwhile()
endfunction()
