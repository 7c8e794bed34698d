# CPack: three Debian packages from one build, one per install component.
#   game   -> quillon         the game and the gallery
#   server -> quillon-scores  the score server, its unit, user and state folder
#   dev    -> libquillon-dev  headers, static libraries, CMake package, pkg-config, the template
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR "The Quillon developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quillon developers <maintainers@users.noreply.c-seed-d3bc05a9.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${QUILLON_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_QUILLON_BUILD_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_checks.cmake)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_binaries.cmake)
# Absolute destinations (the systemd unit) land in the package, not on the machine.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_COMPONENTS_ALL dev)
if(QUILLON_PROGRAMS)
  list(PREPEND CPACK_COMPONENTS_ALL game)
endif()
if(QUILLON_SERVER)
  list(APPEND CPACK_COMPONENTS_ALL server)
endif()

set(CPACK_DEB_COMPONENT_INSTALL ON)
# The description's first line is the synopsis; CPack indents the rest and
# turns empty lines into " ." paragraph breaks.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The faces platform/gdi/fonts.conf names and a General MIDI SoundFont.
set(runtime_data "fonts-ipafont-gothic, fonts-ipafont-mincho, fonts-liberation2, timgm6mb-soundfont | fluid-soundfont-gm")

set(CPACK_DEBIAN_GAME_PACKAGE_NAME quillon)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "${runtime_data}")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_COMPONENT_GAME_DESCRIPTION "arcade game: dodge the falling stars, catch gears and cubes
Quillon (クイロン！！) is a small single-player arcade game with Japanese
texts. Your figure walks along the bottom row of the playfield while stars,
gears and cubes fall from the top: stars cost a spare life, gears raise your
speed, cubes give a life, and the score is the time you survive. The five
best runs are kept for each user.

The package also holds quillon-gallery, which shows every facility of the
game library under the game on a page of its own.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME quillon-scores)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/debian/quillon-scores/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/quillon-scores/postrm)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "score server for the game Quillon
quillon-scores keeps one ranking for a group of players of the game quillon.
The game's send button hands its best entry to the server through the web
browser; the server checks that the entry's check value belongs to its name
and score, keeps each name's best score in SQLite and shows the ranking.

The package makes the system user quillon-scores and /var/lib/quillon-scores
and installs the systemd unit quillon-scores.service, which is not started
until it is enabled.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libquillon-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "libsdl2-dev, libx11-dev, libxext-dev, libfreetype-dev, libfontconfig-dev, libcairo2-dev, libfluidsynth-dev, ${runtime_data}")
set(CPACK_DEBIAN_DEV_PACKAGE_RECOMMENDS "cmake, g++, pkg-config")
set(CPACK_COMPONENT_DEV_DESCRIPTION "Quillon game library (ktSystem, ktDraw, ktSound, ktMusic) - development files
The game library under the game Quillon: frame waits, keys and utilities
(ktSystem), display, draw objects, blits, transitions, text and effects
(ktDraw), sound effects (ktSound) and MIDI music (ktMusic), on a platform
layer carried by SDL2, FreeType, fontconfig, Cairo and FluidSynth.

This package holds the headers, the static libraries, the CMake package
(find_package(Quillon)), the pkg-config files quillon and quillon-sdl, and a
small template game as an example.")

include(CPack)
