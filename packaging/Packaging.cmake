# Installing the game (cmake --install build/release --prefix DIR) and its Debian package
# (cpack in the build directory). The installed game finds its assets from where its
# executable is (<prefix>/bin/redtile reads <prefix>/share/redtile), so a prefix may be moved
# or unpacked anywhere; a game run from its build tree finds none there and reads the source
# tree's assets as before.
include(GNUInstallDirs)

set(REDTILE_INSTALL_ASSETS ${CMAKE_INSTALL_DATADIR}/redtile)
file(RELATIVE_PATH REDTILE_INSTALLED_ASSETS ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${REDTILE_INSTALL_ASSETS})
# Only the file that looks the assets up takes the define: changing the install layout then
# rebuilds one file, not every layer.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/core/World.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             REDTILE_INSTALLED_ASSETS="${REDTILE_INSTALLED_ASSETS}")

# Two components, so two Debian packages: the game, and the stand-in game server with its
# tuning file. The server links cpp-httplib, which Debian builds with OpenSSL; in one package
# a player would install libssl3 and the rest for a program only testers start.
install(TARGETS redtile RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
if(TARGET redtile-server)
  install(TARGETS redtile-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
endif()
# The designers' notes stay in the source tree; the game reads none of them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${REDTILE_INSTALL_ASSETS} COMPONENT game
        PATTERN "*.md" EXCLUDE PATTERN "server" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/server DESTINATION ${REDTILE_INSTALL_ASSETS} COMPONENT server
        PATTERN "*.md" EXCLUDE)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/redtile.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
foreach(size 48 64 128 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/${size}x${size}/redtile.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME redtile)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "redtile developers <redtile@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile-puzzle game with red-envelope rewards (Chinese texts)")
set(CPACK_PACKAGE_DESCRIPTION
    "Tap groups of two or more touching tiles of one colour on a 10 x 10 board;\n\
red envelopes, rewarded videos, daily tasks and a lottery wheel sit around it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries' runtime packages come from dpkg-shlibdeps, so they follow what the binaries
# really link; the Chinese font is looked up through fontconfig at run time, which no
# library dependency shows.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME redtile)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_COMPONENT_GAME_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME redtile-server)
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "stand-in game server for redtile (time, tuning and parameters)\n\
Answers the game's start-up requests on the loopback interface, for playing and testing\n\
without the real service.")
include(CPack)

if(REDTILE_TESTS)
  # Makes the package from the finished build and starts it from a temporary root. CI runs it
  # once, in the release-like build (the sanitizer presets leave out the "package" label).
  add_test(NAME package.InstallsAndStartsHeadless
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/test-package.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(package.InstallsAndStartsHeadless PROPERTIES LABELS package TIMEOUT 240)
endif()
