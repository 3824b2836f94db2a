# Builds the Debian package from this build folder, unpacks it into a temporary root and
# checks the tree: the stripped binary in /usr/games that runs, the desktop files, the compressed manual
# page and changelog, the copyright file, the control fields and the dependencies found by
# dpkg-shlibdeps. Leaves the package's path in OUT/deb-path.txt for the lintian check.
# Run with -DBUILD_DIR= -DOUT= -DVERSION= -P.
file(REMOVE_RECURSE ${OUT})
foreach(tool cpack dpkg-deb dpkg-shlibdeps file)
    find_program(found_${tool} ${tool})
    if(NOT found_${tool})
        message("SKIPPED: ${tool} is not installed (Debian: dpkg-dev, file)")
        return()
    endif()
endforeach()

file(MAKE_DIRECTORY ${OUT})
execute_process(
    COMMAND ${found_cpack} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUT}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed (${result}):\n${output}")
endif()
file(GLOB debs ${OUT}/kodavci_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack wrote ${count} packages, not one:\n${output}")
endif()
file(WRITE ${OUT}/deb-path.txt "${debs}")

function(field name out)
    execute_process(COMMAND ${found_dpkg-deb} --field ${debs} ${name}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
set(faults)
field(Package package)
field(Version version)
field(Section section)
field(Maintainer maintainer)
field(Depends depends)
field(Recommends recommends)
field(Description description)
if(NOT package STREQUAL "kodavci" OR NOT version STREQUAL "${VERSION}" OR NOT section STREQUAL "games")
    list(APPEND faults "control: package '${package}', version '${version}', section '${section}'")
endif()
if(NOT maintainer MATCHES "^[^<]+ <[^@>]+@[^>]+>$")
    list(APPEND faults "control: maintainer '${maintainer}' is not 'name <address>'")
endif()
foreach(library libc6 libstdc\\+\\+6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6svg6
        libqt6keychain1 libstrophe0 libsodium23)
    if(NOT depends MATCHES "(^|, )${library} \\(>= [^)]+\\)")
        list(APPEND faults "control: Depends lacks ${library}: ${depends}")
    endif()
endforeach()
# a Wayland session runs the game natively only with Qt's Wayland plugin; Qt's own Turkish and
# the secret service are reached only at run time, where no library scan sees them
foreach(package qt6-wayland qt6-translations-l10n libsecret-1-0)
    if(NOT recommends MATCHES "(^|, )${package}(,|$)")
        list(APPEND faults "control: Recommends lacks ${package}: ${recommends}")
    endif()
endforeach()
if(NOT description MATCHES "^[^\n]+\n .+\n \\.\n .+")
    list(APPEND faults "control: the description has no synopsis and long paragraphs:\n${description}")
endif()

# Every file is root's; nothing outside /usr.
execute_process(COMMAND ${found_dpkg-deb} --contents ${debs} OUTPUT_VARIABLE contents)
string(REGEX MATCHALL "[^\n]+" entries "${contents}")
foreach(entry ${entries})
    if(NOT entry MATCHES " root/root ")
        list(APPEND faults "not root's: ${entry}")
    endif()
    if(NOT entry MATCHES " \\./(usr/.*)?$")
        list(APPEND faults "outside /usr: ${entry}")
    endif()
endforeach()

set(root ${OUT}/root)
execute_process(COMMAND ${found_dpkg-deb} -x ${debs} ${root} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -x failed")
endif()
set(id io.github.kodavci.Kodavci)
foreach(path
        usr/games/kodavci
        usr/share/applications/${id}.desktop
        usr/share/metainfo/${id}.metainfo.xml
        usr/share/icons/hicolor/scalable/apps/${id}.svg
        usr/share/icons/hicolor/16x16/apps/${id}.png
        usr/share/icons/hicolor/256x256/apps/${id}.png
        usr/share/kodavci/screenshots/main-window-en.png
        usr/share/man/man6/kodavci.6.gz
        usr/share/doc/kodavci/copyright
        usr/share/doc/kodavci/changelog.gz)
    if(NOT EXISTS ${root}/${path})
        list(APPEND faults "missing ${path}")
    endif()
endforeach()
if(EXISTS ${root}/usr/bin)
    list(APPEND faults "usr/bin is in the package; the game belongs in usr/games")
endif()

# gzip -9n: no time stamp (bytes 4 to 7) and the best compression (extra flags 02).
foreach(gz usr/share/man/man6/kodavci.6.gz usr/share/doc/kodavci/changelog.gz)
    if(EXISTS ${root}/${gz})
        file(READ ${root}/${gz} header LIMIT 9 HEX)
        if(NOT header MATCHES "^1f8b08..0000000002$")
            list(APPEND faults "${gz}: not compressed with gzip -9n (header ${header})")
        endif()
    endif()
endforeach()

file(READ ${root}/usr/share/doc/kodavci/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
   OR NOT copyright MATCHES "\nLicense: GPL-3\\+\n")
    list(APPEND faults "the copyright file is not in the machine-readable format with GPL-3+")
endif()

execute_process(COMMAND ${found_file} -b ${root}/usr/games/kodavci OUTPUT_VARIABLE kind)
if(NOT kind MATCHES "ELF" OR NOT kind MATCHES ", stripped")
    list(APPEND faults "usr/games/kodavci is not a stripped ELF binary: ${kind}")
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            ${root}/usr/games/kodavci --version
    OUTPUT_VARIABLE answer RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT answer STREQUAL "Kodavci ${VERSION}\n")
    list(APPEND faults "the packaged kodavci --version answered '${answer}' (exit ${result})")
endif()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "${debs}:\n  ${text}")
endif()
message(STATUS "${debs}: complete")
