# The installed layout of a desktop program:
#   bin/                          the commands
#   share/ddz/res/                the game's resources: the generated set and the hand-written one
#   share/applications/           the menu entry
#   share/metainfo/               the software-centre description
#   share/icons/hicolor/NxN/apps/ the icon, drawn with the rest of the art
#   share/man/man1, man6          the manual pages
# The game finds its resources from its own program's folder (DDZ_INSTALLED_DATA, relative, so a
# prefix can be moved or packaged elsewhere), never from the build or source tree.
#
# Include this before the programs' folders (they take DDZ_INSTALLED_DATA), then call
# ddz_install_rules() once every program exists.
include(GNUInstallDirs)

set(DDZ_APP_ID org.ddz.ddz)
file(RELATIVE_PATH DDZ_INSTALLED_DATA ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/ddz)

set(DDZ_COMMANDS ddz ddz-selfplay ddz-engine ddz-profile ddz-arena)

function(ddz_install_rules)
  install(TARGETS ${DDZ_COMMANDS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The generated resources, without the generators' own bookkeeping (.art-manifest, stamps) and
  # without the desktop icons, which go to the icon theme below.
  install(DIRECTORY ${CMAKE_BINARY_DIR}/res/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ddz/res
          PATTERN ".*" EXCLUDE
          PATTERN "icons" EXCLUDE)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/res/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ddz/res
          PATTERN "desktop" EXCLUDE)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/res/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

  set(desktop ${CMAKE_SOURCE_DIR}/res/desktop)
  install(FILES ${desktop}/${DDZ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${desktop}/${DDZ_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The commands' documents the manual pages and --help point to.
  install(FILES ${CMAKE_SOURCE_DIR}/docs/script-format.md ${CMAKE_SOURCE_DIR}/docs/selfplay.md
                ${CMAKE_SOURCE_DIR}/docs/console.md ${CMAKE_SOURCE_DIR}/docs/arena.md
          DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # Manual pages, with the project's version, compressed as Debian keeps them (gzip -n: no name
  # or time inside, so the package is the same from one build to the next).
  set(pages)
  foreach(page ddz.6 ddz-selfplay.1 ddz-engine.1 ddz-profile.1 ddz-arena.1)
    set(page_in ${CMAKE_BINARY_DIR}/man/${page})
    configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page} ${page_in} @ONLY)
    add_custom_command(OUTPUT ${page_in}.gz
                       COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${page_in} ${page_in}.gz
                       DEPENDS ${page_in} VERBATIM)
    string(REGEX REPLACE ".*\\." "" section ${page})
    install(FILES ${page_in}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
    list(APPEND pages ${page_in}.gz)
  endforeach()
  add_custom_target(ddz-man-pages ALL DEPENDS ${pages})
endfunction()
