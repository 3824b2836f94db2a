# The program's command line: --help and --version answer without a display (no platform
# plugin is named and none is reachable), a wrong option or a stray argument ends the program
# with its usage before a window opens. Run with -DKODAVCI= -DVERSION= -P.
function(run_kodavci expected_exit stdout_pattern stderr_pattern)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                --unset=QT_QPA_PLATFORM ${ARGN}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        TIMEOUT 60)
    list(JOIN ARGN " " command)
    if(NOT "${result}" STREQUAL "${expected_exit}" OR NOT out MATCHES "${stdout_pattern}"
       OR NOT err MATCHES "${stderr_pattern}")
        message(SEND_ERROR "${command}: exit ${result} (want ${expected_exit})\n"
                           "stdout:\n${out}\nstderr:\n${err}")
    endif()
endfunction()

string(REPLACE "." "\\." version "${VERSION}")
run_kodavci(0 "^Kodavci ${version}\n$" "^$" ${KODAVCI} --version)
run_kodavci(0 "^Kodavci ${version}\n$" "^$" ${KODAVCI} -v)
run_kodavci(0 "Usage: [^\n]*kodavci \\[options\\]\nBulls and cows for one or two players\\.\n.*--version"
            "^$" ${KODAVCI} --help)
run_kodavci(0 "Usage: [^\n]*kodavci \\[options\\]" "^$" ${KODAVCI} -h)
# Qt's own options are taken by Qt: with them the help still answers
run_kodavci(0 "Usage: " "^$" ${KODAVCI} -reverse --help)

# a wrong option or a stray argument is answered with the usage, still without a display (the
# platform plugin would end the program first); a value of Qt's own options is no argument
run_kodavci(1 "^$" "Unknown option 'bogus'\\.\n\nUsage: [^\n]*kodavci \\[options\\]" ${KODAVCI} --bogus)
run_kodavci(1 "^$" "unexpected argument 'stray'\n\nUsage: " ${KODAVCI} -platform offscreen stray)
run_kodavci(1 "^$" "Missing value after '-style'" ${KODAVCI} -style)
