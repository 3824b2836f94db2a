target_sources(kodavci_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/candidate_pool.h ${CMAKE_CURRENT_LIST_DIR}/candidate_pool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/computer_opponent.h ${CMAKE_CURRENT_LIST_DIR}/computer_opponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/remarks.h ${CMAKE_CURRENT_LIST_DIR}/remarks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/score_dialog.h ${CMAKE_CURRENT_LIST_DIR}/score_dialog.cpp
)
