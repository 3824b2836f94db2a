target_sources(kodavci_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/statistics_record.h
    ${CMAKE_CURRENT_LIST_DIR}/statistics.h ${CMAKE_CURRENT_LIST_DIR}/statistics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/extended_add.h ${CMAKE_CURRENT_LIST_DIR}/extended_add.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rating.h ${CMAKE_CURRENT_LIST_DIR}/rating.cpp
    ${CMAKE_CURRENT_LIST_DIR}/colour_square.h ${CMAKE_CURRENT_LIST_DIR}/colour_square.cpp
    ${CMAKE_CURRENT_LIST_DIR}/statistics_window.h ${CMAKE_CURRENT_LIST_DIR}/statistics_window.cpp
    # The tally displays belong to the main window but are drawn by the same hand.
    ${CMAKE_CURRENT_LIST_DIR}/../app/seven_segment.h ${CMAKE_CURRENT_LIST_DIR}/../app/seven_segment.cpp
)
