# Texts installed compressed, as Debian keeps manual pages and changelogs:
# the version (@SD_VERSION@) and the maintainer (@SD_MAINTAINER@) filled in,
# then gzip -9n (no name, no time stamp: the same bytes on every build).
# Made at configure time; a change of the source configures again.
find_program(SD_GZIP gzip REQUIRED)

function(sd_compressed_text source compressed_name)
  get_filename_component(name ${source} NAME)
  set(filled ${CMAKE_CURRENT_BINARY_DIR}/filled/${compressed_name})
  string(REGEX REPLACE "\\.gz$" "" filled ${filled})
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${source} ${filled} @ONLY)
  get_filename_component(folder ${CMAKE_CURRENT_BINARY_DIR}/${compressed_name} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${SD_GZIP} -9n -c ${filled}
                  OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/${compressed_name}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip of ${source} failed: ${status}")
  endif()
endfunction()

# A manual page from docs/man/, installed into SECTION_FOLDER (man1, ja/man1)
# under the manual directory.
function(sd_manual_page source section_folder)
  get_filename_component(name ${source} NAME)
  sd_compressed_text(${source} man/${section_folder}/${name}.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/${section_folder}/${name}.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/${section_folder})
endfunction()
