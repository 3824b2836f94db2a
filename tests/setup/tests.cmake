kodavci_add_test(tst_new_game_dialog ${CMAKE_CURRENT_LIST_DIR}/tst_new_game_dialog.cpp)
kodavci_add_test(tst_greeting ${CMAKE_CURRENT_LIST_DIR}/tst_greeting.cpp)
