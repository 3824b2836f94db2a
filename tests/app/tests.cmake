kodavci_add_test(tst_main_window ${CMAKE_CURRENT_LIST_DIR}/tst_main_window.cpp ${CMAKE_CURRENT_LIST_DIR}/window_fixture.h)
kodavci_add_test(tst_internet_game ${CMAKE_CURRENT_LIST_DIR}/tst_internet_game.cpp ${CMAKE_CURRENT_LIST_DIR}/window_fixture.h)
