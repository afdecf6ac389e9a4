# The Windows release: csdgm-kit-<version>-win64.zip, one folder of the same
# name holding the five programs, README.txt (the Windows walk-through, not the
# project's README.md) and LICENSE.txt, each manual page as HTML, the
# examples and, when KIT_WEB_PAGE names it, the kit's web page. Made by cpack
# in a MinGW build.

set(zip_files ${PROJECT_BINARY_DIR}/zip)

# Text files get CR LF line ends and a .txt name, so a double click opens them.
set(texts)
foreach(pair IN ITEMS packaging/windows/README.txt:README.txt LICENSE:LICENSE.txt)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(
    OUTPUT ${zip_files}/${to}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${from}
            -DOUTPUT=${zip_files}/${to} -P ${CMAKE_CURRENT_LIST_DIR}/text_crlf.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/${from} ${CMAKE_CURRENT_LIST_DIR}/text_crlf.cmake
    VERBATIM)
  list(APPEND texts ${zip_files}/${to})
endforeach()
add_custom_target(kit_windows_texts ALL DEPENDS ${texts})
install(FILES ${texts} DESTINATION .)

# Manual pages as HTML, since Windows has no man. groff-base alone lacks the
# HTML device; the Debian package groff has it.
find_program(GROFF_EXE groff)
set(html_works NO)
if(GROFF_EXE)
  execute_process(
    COMMAND ${GROFF_EXE} -mandoc -Thtml ${PROJECT_SOURCE_DIR}/docs/dlextract.1
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    set(html_works YES)
  endif()
endif()
if(NOT html_works)
  message(WARNING "groff cannot write HTML (Debian package groff): the zip gets no manual pages")
endif()
set(pages)
foreach(program IN LISTS KIT_PROGRAMS)
  set(page ${PROJECT_SOURCE_DIR}/docs/${program}.1)
  if(NOT html_works OR NOT EXISTS ${page} OR NOT TARGET ${program})
    continue()
  endif()
  set(html ${zip_files}/${program}.html)
  add_custom_command(
    OUTPUT ${html}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_files}
    COMMAND ${GROFF_EXE} -mandoc -Thtml ${page} > ${html}
    DEPENDS ${page}
    VERBATIM)
  list(APPEND pages ${html})
endforeach()
if(pages)
  add_custom_target(kit_windows_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION .)
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples DESTINATION .)
if(KIT_WEB_PAGE)
  install(FILES ${KIT_WEB_PAGE} DESTINATION .)
endif()

set(CPACK_PACKAGE_NAME csdgm-kit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME csdgm-kit-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
