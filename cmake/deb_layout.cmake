# Run by cpack between the staging install and the packing, for the Debian package only:
# - the binary goes where Debian's policy puts games, /usr/games (cmake --install keeps bin/,
#   which is on every PATH; the desktop entry starts the game by name, and /usr/games is on
#   the PATH of Debian's sessions);
# - it loses the compiler's .comment and .note sections as Debian's own packages do;
# - lintian is told about the spellings that are meant.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT EXISTS ${usr}/bin/kodavci)
    message(FATAL_ERROR "no bin/kodavci in the staging tree ${usr}")
endif()
file(MAKE_DIRECTORY ${usr}/games)
file(RENAME ${usr}/bin/kodavci ${usr}/games/kodavci)
file(GLOB left ${usr}/bin/*)
if(NOT left)
    file(REMOVE_RECURSE ${usr}/bin)
endif()

if(CPACK_KODAVCI_STRIP)
    execute_process(
        COMMAND ${CPACK_KODAVCI_STRIP} --remove-section=.comment --remove-section=.note
                ${usr}/games/kodavci
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "strip failed on usr/games/kodavci")
    endif()
endif()

file(MAKE_DIRECTORY ${usr}/share/lintian/overrides)
configure_file(${CPACK_KODAVCI_SOURCE_DIR}/resources/debian/lintian-overrides
    ${usr}/share/lintian/overrides/kodavci COPYONLY)
