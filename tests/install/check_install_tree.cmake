# Installs the build into a fresh prefix and checks that the tree holds what a desktop
# looks for. Run with -DBUILD_DIR= -DPREFIX= -DBINDIR= -DDATADIR= -DMANDIR= -DDOCDIR= -DVERSION= -P.
foreach(var BUILD_DIR PREFIX BINDIR DATADIR MANDIR DOCDIR VERSION)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(
    COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(id io.github.kodavci.Kodavci)
set(missing)
foreach(path
        ${BINDIR}/kodavci
        ${DATADIR}/applications/${id}.desktop
        ${DATADIR}/icons/hicolor/scalable/apps/${id}.svg
        ${DATADIR}/icons/hicolor/48x48/apps/${id}.png
        ${DATADIR}/metainfo/${id}.metainfo.xml
        ${DATADIR}/kodavci/screenshots/main-window-en.png
        ${MANDIR}/man6/kodavci.6.gz
        ${DOCDIR}/copyright
        ${DOCDIR}/changelog.gz)
    if(NOT EXISTS ${PREFIX}/${path})
        list(APPEND missing ${path})
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "missing from the install tree:\n  ${missing}")
endif()

# Each PNG must really have the size its folder promises: the width and height are the
# two big-endian 32-bit words at byte 16 of the header.
foreach(size 16 24 32 48 64 128 256)
    set(png ${PREFIX}/${DATADIR}/icons/hicolor/${size}x${size}/apps/${id}.png)
    if(NOT EXISTS ${png})
        message(FATAL_ERROR "missing icon ${png}")
    endif()
    file(READ ${png} signature LIMIT 8 HEX)
    file(READ ${png} header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${header}" 0 8 width)
    string(SUBSTRING "${header}" 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "${png}: not a ${size}x${size} PNG (${width}x${height}, signature ${signature})")
    endif()
endforeach()
# The metainfo is generated with the release of this build.
file(READ ${PREFIX}/${DATADIR}/metainfo/${id}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"${VERSION}\"" OR metainfo MATCHES "@[A-Z_]+@")
    message(FATAL_ERROR "the installed metainfo does not name release ${VERSION}")
endif()
# The desktop entry names the icon and the binary that were installed.
file(READ ${PREFIX}/${DATADIR}/applications/${id}.desktop entry)
if(NOT entry MATCHES "\nIcon=${id}\n" OR NOT entry MATCHES "\nExec=kodavci\n")
    message(FATAL_ERROR "the desktop entry does not launch kodavci with the ${id} icon")
endif()
message(STATUS "install tree complete in ${PREFIX}")
