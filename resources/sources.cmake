# Pictures and help pages, compiled into the core library. The library is static, so
# whoever shows them calls kodavci::initResources() once before the first use.
qt_add_resources(KODAVCI_QRC_SOURCES ${CMAKE_CURRENT_LIST_DIR}/kodavci.qrc)
target_sources(kodavci_core PRIVATE
    ${KODAVCI_QRC_SOURCES}
    ${CMAKE_CURRENT_LIST_DIR}/resources_init.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resources_init.h
)
