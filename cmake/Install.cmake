# The installed program's layout (cmake --install --prefix P) and the Debian package CPack makes of
# it. The program finds its module and assets from its own folder, so any prefix works.
include(GNUInstallDirs)

set(BALLOONPOP_APP_ID com.quillomir.balloonpop)
set(BALLOONPOP_HOMEPAGE "https://quillomir.com/balloonpop/" CACHE STRING
    "The game's web page; the web bundle unpacked there serves the software centre's screenshots")
set(BALLOONPOP_MAINTAINER "Quillomir <games@quillomir.com>" CACHE STRING "The Debian package's maintainer")
set(BALLOONPOP_SCREENSHOTS "${BALLOONPOP_HOMEPAGE}screenshots/")
execute_process(COMMAND date -u -R -d "${BALLOONPOP_RELEASE_DATE} 00:00" OUTPUT_VARIABLE BALLOONPOP_RELEASE_STAMP
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(bp_module_dir ${CMAKE_INSTALL_LIBDIR}/balloonpop)
set(bp_data_dir ${CMAKE_INSTALL_DATADIR}/balloonpop)
file(RELATIVE_PATH bp_module_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/balloonpop)
file(RELATIVE_PATH bp_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/balloonpop)
# A build's program finds the source tree's assets linked beside it, as an installed one finds its own.
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC)
target_compile_definitions(bp_platform_headless PRIVATE BALLOONPOP_ASSETS_FROM_PROGRAM="${bp_data_from_bin}")
target_compile_definitions(bp_platform_desktop PRIVATE BALLOONPOP_MODULE_FROM_PROGRAM="${bp_module_from_bin}")
target_compile_definitions(bp_tests PRIVATE BALLOONPOP_MODULE_FROM_PROGRAM="${bp_module_from_bin}"
                                            BALLOONPOP_ASSETS_FROM_PROGRAM="${bp_data_from_bin}")

install(TARGETS balloonpop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS balloonpop-sdl LIBRARY DESTINATION ${bp_module_dir})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${bp_data_dir} PATTERN README.md EXCLUDE)

set(dist ${CMAKE_SOURCE_DIR}/dist)
set(staged ${CMAKE_BINARY_DIR}/install-data)
install(FILES ${dist}/${BALLOONPOP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${dist}/${BALLOONPOP_APP_ID}.metainfo.xml.in ${staged}/${BALLOONPOP_APP_ID}.metainfo.xml @ONLY)
install(FILES ${staged}/${BALLOONPOP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon at the theme's usual sizes, drawn from its SVG by the build's own rasteriser.
set(icon_svg ${dist}/${BALLOONPOP_APP_ID}.svg)
set(icon_files "")
foreach(size 16 22 24 32 48 64 128 256 512)
  set(png ${staged}/icons/${size}x${size}/apps/${BALLOONPOP_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/icons/${size}x${size}/apps
    COMMAND promo-rasterize ${icon_svg} ${png} ${size} ${size}
    DEPENDS promo-rasterize ${icon_svg}
    VERBATIM)
  list(APPEND icon_files ${png})
endforeach()
install(DIRECTORY ${staged}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The man page from the README's option tables; it and the changelog compressed as Debian keeps them.
add_custom_command(
  OUTPUT ${staged}/balloonpop.6.gz
  COMMAND ${CMAKE_COMMAND} -DREADME=${CMAKE_SOURCE_DIR}/README.md -DOUT=${staged}/balloonpop.6
          -DVERSION=${PROJECT_VERSION} -DDATE=${BALLOONPOP_RELEASE_DATE} -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
  COMMAND gzip -9nf ${staged}/balloonpop.6
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
  VERBATIM)
configure_file(${dist}/changelog.in ${staged}/changelog @ONLY)
add_custom_command(
  OUTPUT ${staged}/changelog.gz
  COMMAND gzip -9nkf ${staged}/changelog
  DEPENDS ${staged}/changelog
  VERBATIM)
add_custom_target(balloonpop-install-data ALL DEPENDS ${icon_files} ${staged}/balloonpop.6.gz ${staged}/changelog.gz)
install(FILES ${staged}/balloonpop.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
add_test(NAME install.man-page-names-every-option COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/check-man-page
                                                          $<TARGET_FILE:balloonpop> ${staged}/balloonpop.6.gz)
install(FILES ${dist}/copyright ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: balloonpop_VERSION_ARCH.deb, its library dependencies from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME balloonpop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${BALLOONPOP_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "balloon popping game for small children")
# CPack puts the summary first and indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Balloons of several kinds rise up the screen and a child pops them with up
to ten fingers at once against a countdown, in a window or on a touch screen.

The game shows test ads from a sandbox inside the game and a list of the
publisher's other games; a grown-up check can stand before every link out.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BALLOONPOP_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The texts are drawn in Comfortaa, which the program loads from the system's font folder.
# libcurl is loaded at the first request, so the shared-library scan cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa, libcurl4")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
