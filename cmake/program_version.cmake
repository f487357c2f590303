# The program's version for its sources: writes program_version.h, defining
# SD_PROGRAM_VERSION, into FOLDER. The version is the one of the project()
# line of the top CMakeLists.txt; sd_read_project_version reads it from there
# for a project of its own (the fuzz targets).
set(SD_PROGRAM_VERSION_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/program_version.h.in)

function(sd_write_program_version SD_VERSION FOLDER)
  configure_file(${SD_PROGRAM_VERSION_TEMPLATE} ${FOLDER}/program_version.h @ONLY)
endfunction()

function(sd_read_project_version TOP_LISTS OUT)
  file(STRINGS ${TOP_LISTS} project_line REGEX "^project\\(score_dist .*VERSION")
  if(NOT project_line MATCHES "VERSION ([0-9][0-9.]*)")
    message(FATAL_ERROR "No VERSION in the project() line of ${TOP_LISTS}")
  endif()
  set(${OUT} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TOP_LISTS})
endfunction()
