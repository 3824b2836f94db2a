# A layer's logging category "kodavci.<folder>": the header <folder>/log.h declaring lc<Name>
# and its definition, made from one template at configure time and added to the layer's
# target. Its debug lines are off unless asked for.
function(kodavci_logging_category target folder name what)
    set(KODAVCI_LOG_FOLDER ${folder})
    set(KODAVCI_LOG_NAME ${name})
    set(KODAVCI_LOG_WHAT "${what}")
    set(root ${CMAKE_BINARY_DIR}/generated/logging/${folder})
    configure_file(${CMAKE_SOURCE_DIR}/cmake/log.h.in ${root}/${folder}/log.h @ONLY)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/log.cpp.in ${root}/${folder}/log.cpp @ONLY)
    target_sources(${target} PRIVATE ${root}/${folder}/log.h ${root}/${folder}/log.cpp)
    target_include_directories(${target} PUBLIC ${root})
endfunction()
