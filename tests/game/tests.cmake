kodavci_add_test(tst_code ${CMAKE_CURRENT_LIST_DIR}/tst_code.cpp)
kodavci_add_test(tst_match ${CMAKE_CURRENT_LIST_DIR}/tst_match.cpp)
