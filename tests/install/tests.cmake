# The install tree and the desktop files: what a desktop needs to find, launch and describe
# the game.
set(KODAVCI_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/resources/desktop)

add_test(NAME install_tree
    COMMAND ${CMAKE_COMMAND}
        -DBUILD_DIR=${CMAKE_BINARY_DIR}
        -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install_tree
        -DBINDIR=${CMAKE_INSTALL_BINDIR}
        -DDATADIR=${CMAKE_INSTALL_DATADIR}
        -P ${CMAKE_CURRENT_LIST_DIR}/check_install_tree.cmake)
set_tests_properties(install_tree PROPERTIES TIMEOUT 300)

# The validators are optional tools: without them the checks are simply not registered.
find_program(KODAVCI_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(KODAVCI_DESKTOP_FILE_VALIDATE)
    add_test(NAME install_desktop_file_valid
        COMMAND ${KODAVCI_DESKTOP_FILE_VALIDATE} ${KODAVCI_DESKTOP_DIR}/org.example.Kodavci.desktop)
    # the tool exits 0 on warnings; a warning here is still a fault in our file
    set_tests_properties(install_desktop_file_valid PROPERTIES
        FAIL_REGULAR_EXPRESSION "error:;warning:")
endif()

find_program(KODAVCI_APPSTREAMCLI appstreamcli)
if(KODAVCI_APPSTREAMCLI)
    add_test(NAME install_metainfo_valid
        COMMAND ${KODAVCI_APPSTREAMCLI} validate --no-net
            ${KODAVCI_DESKTOP_DIR}/org.example.Kodavci.metainfo.xml)
endif()

kodavci_add_test(tst_resources ${CMAKE_CURRENT_LIST_DIR}/tst_resources.cpp)
