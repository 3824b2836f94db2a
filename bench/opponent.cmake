add_executable(bench_opponent ${CMAKE_CURRENT_LIST_DIR}/bench_opponent.cpp)
target_link_libraries(bench_opponent PRIVATE benchmark::benchmark kodavci_core)

# Plays the computer against every code and prints how many guesses each level needs.
add_executable(kodavci_strength ${CMAKE_CURRENT_LIST_DIR}/strength.cpp)
target_link_libraries(kodavci_strength PRIVATE kodavci_core)
