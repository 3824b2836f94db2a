# Runs lintian on the package check_deb.cmake built and fails on any error, warning or
# informational tag that is not overridden (the overrides ship in the package, each with its
# reason); pedantic tags are printed for the record. Run with -DOUT= -P.
find_program(lintian lintian)
if(NOT lintian)
    message("SKIPPED: lintian is not installed")
    return()
endif()
if(NOT EXISTS ${OUT}/deb-path.txt)
    message("SKIPPED: no package was built")
    return()
endif()
file(READ ${OUT}/deb-path.txt deb)
execute_process(
    COMMAND ${lintian} --fail-on error,warning,info --display-info --pedantic ${deb}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
message("${output}")
if(NOT result EQUAL 0 OR output MATCHES "(^|\n)[EWI]: ")
    message(FATAL_ERROR "lintian found errors, warnings or infos (exit ${result})")
endif()
