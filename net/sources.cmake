target_sources(kodavci_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/codec.h ${CMAKE_CURRENT_LIST_DIR}/codec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/peer_connection.h ${CMAKE_CURRENT_LIST_DIR}/peer_connection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/peer_link.h ${CMAKE_CURRENT_LIST_DIR}/peer_link.cpp
    ${CMAKE_CURRENT_LIST_DIR}/connection_manager.h ${CMAKE_CURRENT_LIST_DIR}/connection_manager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chat_window.h ${CMAKE_CURRENT_LIST_DIR}/chat_window.cpp
)

# The receive path under libFuzzer: the codec alone, with Qt Core.
if(KODAVCI_FUZZ)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_executable(fuzz_receive
            ${CMAKE_CURRENT_LIST_DIR}/fuzz_receive.cpp
            ${CMAKE_CURRENT_LIST_DIR}/receive_check.cpp
            ${CMAKE_CURRENT_LIST_DIR}/codec.cpp)
        target_include_directories(fuzz_receive PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
        target_link_libraries(fuzz_receive PRIVATE Qt6::Core)
        target_compile_options(fuzz_receive PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -g)
        target_link_options(fuzz_receive PRIVATE -fsanitize=fuzzer,address,undefined)
        set_target_properties(fuzz_receive PROPERTIES AUTOMOC OFF)
    else()
        message(WARNING "KODAVCI_FUZZ needs clang: the fuzz target is not built")
    endif()
endif()
