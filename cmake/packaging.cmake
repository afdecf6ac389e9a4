# Installation layout and the Debian package of the kit; a Windows build
# makes the zip of windows_zip.cmake instead.

include(GNUInstallDirs)

set(KIT_PROGRAMS cite2source list2domain fieldmend dlextract table2attr)

# The kit's web page is built apart, with Emscripten (scripts/web); a release
# build names it here to ship it beside the programs.
set(KIT_WEB_PAGE "" CACHE FILEPATH "The built csdgm-kit.html to install, if any")
if(KIT_WEB_PAGE AND NOT EXISTS "${KIT_WEB_PAGE}")
  message(FATAL_ERROR "KIT_WEB_PAGE names no file: ${KIT_WEB_PAGE}")
endif()

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake)
  return()
endif()
# The web build makes the page alone; the packages pick it up from there.
if(EMSCRIPTEN)
  return()
endif()

# Manual pages are installed compressed, as Debian and most systems keep
# them; gzip -n keeps the archive free of time stamps.
find_program(GZIP_EXE gzip)
foreach(program IN LISTS KIT_PROGRAMS)
  set(page ${PROJECT_SOURCE_DIR}/docs/${program}.1)
  if(NOT EXISTS ${page} OR NOT TARGET ${program})
    continue()
  endif()
  if(GZIP_EXE)
    set(packed ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
    add_custom_command(
      OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${GZIP_EXE} -9nc ${page} > ${packed}
      DEPENDS ${page}
      VERBATIM)
    add_custom_target(${program}_manpage ALL DEPENDS ${packed})
    install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

if(KIT_WEB_PAGE)
  install(FILES ${KIT_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/csdgm-kit)
endif()

set(KIT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/csdgm-kit)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${KIT_DOC_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${KIT_DOC_DIR}/examples)
if(GZIP_EXE)
  set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
  add_custom_command(
    OUTPUT ${changelog}
    COMMAND ${GZIP_EXE} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    VERBATIM)
  add_custom_target(kit_changelog ALL DEPENDS ${changelog})
  install(FILES ${changelog} DESTINATION ${KIT_DOC_DIR})
endif()

set(CPACK_PACKAGE_NAME csdgm-kit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "csdgm-kit authors")
set(CPACK_PACKAGE_CONTACT "csdgm-kit authors <csdgm-kit@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "console tools for CSDGM metadata text and DBF tables")
set(CPACK_PACKAGE_DESCRIPTION
    "Five small programs for people who write geospatial metadata in the
indented plain-text form of the Content Standard for Digital Geospatial
Metadata and look after dBASE tables: cite2source turns bibliographic
references into Source_Information blocks, list2domain turns value lists
into Enumerated_Domain blocks, fieldmend renames the fields of a DBF table
in place, dlextract cuts the definition lists out of an HTML page, and
table2attr drafts a DBF or CSV table's attribute description.")
set(CPACK_GENERATOR DEB)
set(CPACK_INSTALLED_DIRECTORIES ${PROJECT_SOURCE_DIR}/packaging/deb .)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/csdgm-kit")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
