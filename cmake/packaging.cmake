# The Debian package: `cpack -G DEB` in a built build folder (or the `package` target) writes
# kodavci_<version>_<architecture>.deb. It holds what `cmake --install` puts under /usr, the
# binary stripped and moved to /usr/games, and depends on the libraries dpkg-shlibdeps finds
# the binary linked against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kodavci)
set(CPACK_PACKAGE_VENDOR "The Kodavci developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KODAVCI_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "code-breaking game for one or two players")
set(CPACK_PACKAGE_DESCRIPTION
"Kodavci is a game of bulls and cows: each side hides a code of four
different digits, and every guess is answered with plus (a right digit in
the right place) and minus (a right digit in a wrong place). The side that
finds the other's code first wins.

Play against a friend at the same keyboard, against the computer at four
levels with your results and rating kept between games, or against another
player over the internet with a chat window. The interface speaks English
and Turkish.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_layout.cmake)
set(CPACK_KODAVCI_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_KODAVCI_STRIP ${CMAKE_STRIP})

# A native package: the project is its own upstream, so the version has no Debian revision and
# the changelog is installed as changelog.gz.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KODAVCI_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# the windows ask for DejaVu faces; any other font still works, so only recommended; without
# Qt's Wayland plugin a Wayland session runs the game through XWayland; without Qt's own
# catalogues Qt's buttons and errors stay English in Turkish; QtKeychain reaches the desktop's
# secret service only through libsecret, loaded when a password is kept, so no scan finds it
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-wayland, qt6-translations-l10n, libsecret-1-0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
if(KODAVCI_WEBSITE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KODAVCI_WEBSITE}")
endif()

include(CPack)
