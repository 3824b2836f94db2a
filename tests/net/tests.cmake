kodavci_add_test(tst_net_codec ${CMAKE_CURRENT_LIST_DIR}/tst_net_codec.cpp
    ${CMAKE_SOURCE_DIR}/net/receive_check.cpp)
target_compile_definitions(tst_net_codec PRIVATE
    KODAVCI_NET_CORPUS="${CMAKE_CURRENT_LIST_DIR}/corpus")
kodavci_add_test(tst_net_peer_link ${CMAKE_CURRENT_LIST_DIR}/tst_net_peer_link.cpp)
kodavci_add_test(tst_net_connection_manager ${CMAKE_CURRENT_LIST_DIR}/tst_net_connection_manager.cpp)
kodavci_add_test(tst_net_chat_window ${CMAKE_CURRENT_LIST_DIR}/tst_net_chat_window.cpp)
