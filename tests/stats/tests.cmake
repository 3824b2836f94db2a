kodavci_add_test(tst_rating ${CMAKE_CURRENT_LIST_DIR}/tst_rating.cpp ${CMAKE_CURRENT_LIST_DIR}/rating_reference.h)
kodavci_add_test(tst_statistics_store ${CMAKE_CURRENT_LIST_DIR}/tst_statistics_store.cpp)
kodavci_add_test(tst_statistics_window ${CMAKE_CURRENT_LIST_DIR}/tst_statistics_window.cpp)
kodavci_add_test(tst_seven_segment ${CMAKE_CURRENT_LIST_DIR}/tst_seven_segment.cpp)
