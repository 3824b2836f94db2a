target_sources(kodavci_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/notepad_model.h ${CMAKE_CURRENT_LIST_DIR}/notepad_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/notepad_window.h ${CMAKE_CURRENT_LIST_DIR}/notepad_window.cpp
)
