# Installs the game like any desktop game and packs it for Debian. Included from the top
# CMakeLists.txt after the `tankful` and `svg2png` targets exist.
#
#   cmake --install build --prefix P    P/games/tankful, P/share/tankful/ (content), the desktop
#                                       entry, icons, AppStream metadata, the man page, the
#                                       copyright file and the changelog
#   cd build-deb && cpack -G DEB        tankful_<version>_<arch>.deb (bash tools/setup.sh deb
#                                       builds build-deb with Debian's own compiler flags)
#
# The program finds its content in ../share/tankful beside itself (app/ContentLookup.h); games/
# sits beside bin/ and share/, as Debian's /usr/games does.
include(GNUInstallDirs)

# TANKFUL_APP_ID (lower case, as AppStream asks) is set beside the window code that uses it.
set(TANKFUL_GAMES_DIR games)
set(TANKFUL_HOMEPAGE "https://tankful.invalid" CACHE STRING
    "The game's web page; the AppStream screenshot is <homepage>/screenshots/tank.png")
set(TANKFUL_MAINTAINER "Tankful developers <tankful@tankful.invalid>" CACHE STRING
    "Maintainer field of the Debian package")

set(pkg ${CMAKE_BINARY_DIR}/packaging)
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)  # TANKFUL_RELEASE_DATE, TANKFUL_RELEASES_XML
configure_file(${CMAKE_CURRENT_LIST_DIR}/tankful.desktop.in ${pkg}/${TANKFUL_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/metainfo.xml.in ${pkg}/${TANKFUL_APP_ID}.metainfo.xml @ONLY)

# The icon is composed from the game's art at build time, then drawn at the usual sizes by the
# same SVG loader the game uses, so no picture in the package can go stale.
file(GLOB_RECURSE TANKFUL_ART CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/art/*.svg)
set(icon_svg ${pkg}/${TANKFUL_APP_ID}.svg)
add_custom_command(OUTPUT ${icon_svg}
  COMMAND ${CMAKE_COMMAND} -DART=${CMAKE_SOURCE_DIR}/content -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/icon.svg.in
          -DOUT=${icon_svg} -P ${CMAKE_CURRENT_LIST_DIR}/ComposeIcon.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/icon.svg.in ${CMAKE_CURRENT_LIST_DIR}/ComposeIcon.cmake ${TANKFUL_ART}
  COMMENT "Composing the application icon" VERBATIM)
set(icon_files ${icon_svg})
foreach(size 48 128 256)
  set(png ${pkg}/icons/${size}x${size}/${TANKFUL_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pkg}/icons/${size}x${size}
    COMMAND svg2png ${icon_svg} ${png} ${size} ${size}
    DEPENDS svg2png ${icon_svg} VERBATIM)
  list(APPEND icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(tankful_icons ALL DEPENDS ${icon_files})

# The man page from the command line's own tables, and both it and the changelog gzipped as
# Debian asks (-n: no name or time inside, so a rebuild makes the same bytes).
add_executable(make_manpage tools/make_manpage.cpp app/Usage.cpp)
target_include_directories(make_manpage PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(make_manpage PRIVATE TANKFUL_VERSION="${PROJECT_VERSION}")
add_custom_command(OUTPUT ${pkg}/tankful.6.gz
  COMMAND make_manpage ${pkg}/tankful.6 ${TANKFUL_RELEASE_DATE}
  COMMAND gzip -9nf ${pkg}/tankful.6
  DEPENDS make_manpage COMMENT "Writing the man page" VERBATIM)
add_custom_command(OUTPUT ${pkg}/changelog.gz
  COMMAND gzip -9nkf ${pkg}/changelog
  DEPENDS ${pkg}/changelog ${changelog_md} VERBATIM)
add_custom_target(tankful_docs ALL DEPENDS ${pkg}/tankful.6.gz ${pkg}/changelog.gz)

# The metadata's screenshots, drawn by the game from a stocked store (packaging/screenshots/),
# for the web page at TANKFUL_HOMEPAGE/screenshots/ to serve.
file(GLOB shot_inputs ${CMAKE_CURRENT_LIST_DIR}/screenshots/*)
add_custom_command(OUTPUT ${pkg}/screenshots/tank.png ${pkg}/screenshots/shop.png
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:tankful> -DSRC=${CMAKE_CURRENT_LIST_DIR}/screenshots
          -DOUT=${pkg}/screenshots -P ${CMAKE_CURRENT_LIST_DIR}/Screenshots.cmake
  DEPENDS tankful ${shot_inputs} ${CMAKE_CURRENT_LIST_DIR}/Screenshots.cmake ${TANKFUL_ART}
  COMMENT "Drawing the metadata's screenshots" VERBATIM)
add_custom_target(tankful_screenshots ALL DEPENDS ${pkg}/screenshots/tank.png)

install(TARGETS tankful RUNTIME DESTINATION ${TANKFUL_GAMES_DIR})
# Debian strips the program of what a debugger or the compiler's name needs (dh_strip's
# sections); TANKFUL_STRIP_DEB turns it on for the package's build.
option(TANKFUL_STRIP_DEB "Strip the installed program as Debian does" OFF)
if(TANKFUL_STRIP_DEB)
  install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
    --strip-unneeded \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TANKFUL_GAMES_DIR}/tankful COMMAND_ERROR_IS_FATAL ANY)")
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tankful)
install(FILES ${pkg}/${TANKFUL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg}/${TANKFUL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${pkg}/tankful.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${pkg}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- the Debian package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tankful)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tankful developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cosy virtual aquarium game")
set(CPACK_PACKAGE_DESCRIPTION "Keep a few named fish tanks, stock them with fish, plants and decorations
bought with coins, and look after them: feed the fish before they get hungry,
scratch the dust off the glass, change the sand and arrange the decorations.
Made for touch screens; the mouse, the keyboard alone or a game controller
play too.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TANKFUL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
if(NOT TANKFUL_HOMEPAGE MATCHES "\\.invalid")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TANKFUL_HOMEPAGE}")
endif()
# The libraries come from what the binary links; the fonts are found at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa, fonts-quicksand, fonts-dejavu-core")
set(CPACK_STRIP_FILES OFF)  # TANKFUL_STRIP_DEB strips as Debian does
include(CPack)
