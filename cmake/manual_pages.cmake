# Texts installed compressed, as Debian keeps manual pages and changelogs:
# the version (@SD_VERSION@) and the maintainer (@SD_MAINTAINER@) filled in,
# then gzip -9n (no name, no time stamp: the same bytes on every build).
# Made at configure time; a change of the source configures again.
find_program(SD_GZIP gzip REQUIRED)

# Japanese text has no spaces: troff may break a line only where it is told
# it can. This puts a break point (\:) after every Japanese character except
# before closing punctuation, and joins a line that ends in Japanese to the
# next without a space (\c), as Japanese is written.
function(sd_japanese_break_points file)
  file(READ ${file} text)
  string(ASCII 227 first_lead)  # E3: kana and CJK punctuation
  string(ASCII 233 last_lead)   # E9: the end of the common kanji
  string(ASCII 239 forms_lead)  # EF: full-width forms
  string(ASCII 128 low_trail)
  string(ASCII 191 high_trail)
  set(trail "[${low_trail}-${high_trail}]")
  string(REGEX REPLACE "([${first_lead}-${last_lead}${forms_lead}]${trail}${trail})" "\\1\\\\:" text "${text}")
  foreach(closing 。 、 ） 」 』 ． ， ：)
    string(REPLACE "\\:${closing}" "${closing}" text "${text}")
  endforeach()
  # A request line (.SH ...) ends as it was; a text line ending in Japanese
  # joins the next. Repeated, as each match takes the line end before the next.
  string(PREPEND text "\n")
  set(before "")
  while(NOT before STREQUAL text)
    set(before "${text}")
    string(REGEX REPLACE "(\n\\.[^\n]*)\\\\:\n" "\\1\n" text "${text}")
  endwhile()
  string(REPLACE "\\:\n" "\\c\n" text "${text}")
  string(SUBSTRING "${text}" 1 -1 text)
  file(WRITE ${file} "${text}")
endfunction()

function(sd_compressed_text source compressed_name)
  get_filename_component(name ${source} NAME)
  set(filled ${CMAKE_CURRENT_BINARY_DIR}/filled/${compressed_name})
  string(REGEX REPLACE "\\.gz$" "" filled ${filled})
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${source} ${filled} @ONLY)
  if(compressed_name MATCHES "/ja/")
    sd_japanese_break_points(${filled})
  endif()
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
