kodavci_add_test(tst_notepad_model ${CMAKE_CURRENT_LIST_DIR}/tst_notepad_model.cpp)
kodavci_add_test(tst_notepad_window ${CMAKE_CURRENT_LIST_DIR}/tst_notepad_window.cpp)
