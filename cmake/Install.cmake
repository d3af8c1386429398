# Installed layout and the Debian package.
#
#   bin/slidewright
#   share/slidewright/                  resource folder (ResourceDir() finds it from bin/)
#   share/applications, metainfo, icons desktop integration
#   share/man/man1, bash-completion     documentation and completion
#   lib/systemd/user                    the watch and worker services of a user

include(GNUInstallDirs)

set(SLIDEWRIGHT_APP_ID "example.slidewright.Slidewright")
set(_sw_res "${CMAKE_SOURCE_DIR}/resources")

# The installed program keeps the office's program folder (cmake/Uno.cmake
# links it as a run path) and drops the SDK folder of the build.
install(TARGETS slidewright RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES "${_sw_res}/help.htm" "${_sw_res}/License.txt" "${_sw_res}/watermark.ps"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/slidewright)
# Compiled catalogues, once the build makes them beside the program.
install(DIRECTORY "${CMAKE_BINARY_DIR}/locale" OPTIONAL
  DESTINATION ${CMAKE_INSTALL_DATADIR}/slidewright)

install(FILES "${_sw_res}/slidewright.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${SLIDEWRIGHT_APP_ID}.desktop)
install(FILES "${_sw_res}/slidewright.metainfo.xml"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME ${SLIDEWRIGHT_APP_ID}.metainfo.xml)
install(FILES "${_sw_res}/icons/slidewright.svg"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${_sw_res}/completion/slidewright"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/slidewright RENAME copyright)

# Debian wants man pages compressed, without a time stamp in the header.
find_program(SLIDEWRIGHT_GZIP gzip REQUIRED)
set(_sw_man "${CMAKE_BINARY_DIR}/slidewright.1.gz")
add_custom_command(OUTPUT "${_sw_man}"
  COMMAND "${SLIDEWRIGHT_GZIP}" -9nc "${CMAKE_SOURCE_DIR}/doc/slidewright.1" > "${_sw_man}"
  DEPENDS "${CMAKE_SOURCE_DIR}/doc/slidewright.1"
  COMMENT "Compressing the man page")
add_custom_target(slidewright_man ALL DEPENDS "${_sw_man}")
install(FILES "${_sw_man}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The unit's ExecStart names the installed program. The prefix is read when
# installing, so `cmake --install --prefix DIR` and the package (/usr) both
# get theirs; the source file stays usable from the search path.
foreach(_sw_unit slidewright-watch.service slidewright-worker.service)
  install(CODE "
    file(READ \"${_sw_res}/${_sw_unit}\" _unit)
    string(REPLACE \"ExecStart=slidewright \"
      \"ExecStart=\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/slidewright \" _unit \"\${_unit}\")
    string(REPLACE \"file:///usr/share/slidewright/\"
      \"file://\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/slidewright/\" _unit \"\${_unit}\")
    file(WRITE \"${CMAKE_BINARY_DIR}/unit/${_sw_unit}\" \"\${_unit}\")
    file(INSTALL \"${CMAKE_BINARY_DIR}/unit/${_sw_unit}\"
      DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/user\")
  ")
endforeach()

# cpack -G DEB in the build folder writes slidewright_<version>-1_<arch>.deb.
set(CPACK_PACKAGE_NAME slidewright)
set(CPACK_PACKAGE_VENDOR "The Slidewright developers")
set(CPACK_PACKAGE_CONTACT "The Slidewright developers <support@slidewright.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert presentations to PDF and image formats")
set(CPACK_PACKAGE_DESCRIPTION
  "Slidewright converts presentations (PPT, PPTX, PPS, POT and whatever LibreOffice
opens), documents, spreadsheets and PostScript, EPS and PDF files into PDF and
twelve other formats written by Ghostscript: whole folders and trees from the
command line or a window, and hot folders whose files are converted as they arrive.")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries it links (Qt, the UNO runtime, libc) come from dpkg-shlibdeps;
# what it runs as programs, loads as plug-ins or draws with is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${SLIDEWRIGHT_OFFICE_DIR}/program")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "ghostscript, \
libreoffice-impress-nogui | libreoffice-impress, \
libreoffice-writer-nogui | libreoffice-writer, \
libreoffice-calc-nogui | libreoffice-calc, \
qt6-qpa-plugins, fontconfig, \
fonts-crosextra-carlito, fonts-crosextra-caladea, fonts-liberation2, fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
# "Office Display" runs the office visibly: the full office with its GTK
# backend, whose dialogs the watchdog answers over the accessibility bus.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-gtk3, at-spi2-core, dbus-x11")
include(CPack)
