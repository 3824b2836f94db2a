target_sources(kodavci_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/language.h ${CMAKE_CURRENT_LIST_DIR}/language.cpp
    ${CMAKE_CURRENT_LIST_DIR}/prompts.h ${CMAKE_CURRENT_LIST_DIR}/prompts.cpp
)
