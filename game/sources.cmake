target_sources(kodavci_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/code.h ${CMAKE_CURRENT_LIST_DIR}/code.cpp
    ${CMAKE_CURRENT_LIST_DIR}/random.h ${CMAKE_CURRENT_LIST_DIR}/random.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clock.h ${CMAKE_CURRENT_LIST_DIR}/clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/types.h
    ${CMAKE_CURRENT_LIST_DIR}/match_state.h ${CMAKE_CURRENT_LIST_DIR}/match_view.h
    ${CMAKE_CURRENT_LIST_DIR}/match_controller.h ${CMAKE_CURRENT_LIST_DIR}/match_controller.cpp
)
