target_sources(kodavci_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/match_start.h ${CMAKE_CURRENT_LIST_DIR}/match_start.cpp
    ${CMAKE_CURRENT_LIST_DIR}/new_game_dialog.h ${CMAKE_CURRENT_LIST_DIR}/new_game_dialog.cpp
)
