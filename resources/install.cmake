# Desktop integration: the launcher entry, the icon at the sizes desktops look for, and the
# AppStream record for software centres.
set(KODAVCI_APP_ID org.example.Kodavci)
set(KODAVCI_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/images/kodavci.svg)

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
install(FILES ${CMAKE_CURRENT_LIST_DIR}/desktop/${KODAVCI_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
