# Desktop integration and the installed documents: the launcher entry, the icon at the sizes
# desktops look for, the AppStream record for software centres, the manual page, and the
# copyright and changelog a Debian package carries.

# The project owns no domain, so its reverse-DNS id is the GitHub-style one of its organisation.
set(KODAVCI_APP_ID io.github.kodavci.Kodavci)
set(KODAVCI_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/images/kodavci.svg)
set(KODAVCI_GENERATED ${CMAKE_BINARY_DIR}/generated)
set(KODAVCI_PACKAGE_MAINTAINER "Kodavci developers <kodavci@users.noreply.github.com>" CACHE STRING
    "Name and address written as the maintainer of the package and its changelog")

# The PNG icons are rendered from the one SVG emblem at build time, with Qt's own SVG
# renderer, so no converter package is needed.
add_executable(kodavci_svg2png ${CMAKE_CURRENT_LIST_DIR}/svg2png.cpp)
target_link_libraries(kodavci_svg2png PRIVATE Qt6::Gui Qt6::Svg)

set(KODAVCI_ICON_PNGS)
foreach(size 16 24 32 48 64 128 256)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
    set(png ${dir}/${KODAVCI_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                $<TARGET_FILE:kodavci_svg2png> ${KODAVCI_ICON_SVG} ${png} ${size}
        DEPENDS kodavci_svg2png ${KODAVCI_ICON_SVG}
        COMMENT "Rendering the ${size}x${size} application icon"
        VERBATIM)
    list(APPEND KODAVCI_ICON_PNGS ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(kodavci_icons ALL DEPENDS ${KODAVCI_ICON_PNGS})

install(FILES ${KODAVCI_ICON_SVG}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${KODAVCI_APP_ID}.svg)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/desktop/${KODAVCI_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The metainfo carries the release version, and the home page when the build names one.
set(KODAVCI_METAINFO_URL "")
if(KODAVCI_WEBSITE)
    string(REPLACE "&" "&amp;" url "${KODAVCI_WEBSITE}")
    set(KODAVCI_METAINFO_URL "  <url type=\"homepage\">${url}</url>\n")
endif()
set(KODAVCI_METAINFO ${KODAVCI_GENERATED}/desktop/${KODAVCI_APP_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/desktop/${KODAVCI_APP_ID}.metainfo.xml.in
    ${KODAVCI_METAINFO} @ONLY)
install(FILES ${KODAVCI_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# A screenshot in the metainfo must be a web address; until the project has one the picture
# ships beside the game.
install(FILES ${CMAKE_SOURCE_DIR}/docs/screenshots/main-window-en.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/kodavci/screenshots)

# The manual page and the changelog are installed compressed, as Debian wants them (gzip -9n:
# no name or time stamp, so the package is the same from build to build); the copyright file
# is machine-readable and stays plain.
configure_file(${CMAKE_CURRENT_LIST_DIR}/man/kodavci.6.in ${KODAVCI_GENERATED}/man/kodavci.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${KODAVCI_GENERATED}/doc/changelog @ONLY)
find_program(KODAVCI_GZIP gzip)
set(KODAVCI_MANPAGE ${KODAVCI_GENERATED}/man/kodavci.6)
set(KODAVCI_CHANGELOG ${KODAVCI_GENERATED}/doc/changelog)
if(KODAVCI_GZIP)
    set(KODAVCI_COMPRESSED)
    foreach(plain ${KODAVCI_MANPAGE} ${KODAVCI_CHANGELOG})
        get_filename_component(name ${plain} NAME)
        set(copy ${KODAVCI_GENERATED}/compressed/${name})
        add_custom_command(OUTPUT ${copy}.gz
            COMMAND ${CMAKE_COMMAND} -E copy ${plain} ${copy}
            COMMAND ${KODAVCI_GZIP} -9nf ${copy}
            DEPENDS ${plain}
            COMMENT "Compressing ${name}"
            VERBATIM)
        list(APPEND KODAVCI_COMPRESSED ${copy}.gz)
    endforeach()
    add_custom_target(kodavci_docs ALL DEPENDS ${KODAVCI_COMPRESSED})
    set(KODAVCI_MANPAGE ${KODAVCI_GENERATED}/compressed/kodavci.6.gz)
    set(KODAVCI_CHANGELOG ${KODAVCI_GENERATED}/compressed/changelog.gz)
endif()
install(FILES ${KODAVCI_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${KODAVCI_CHANGELOG} ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
