# Validates the generated AppStream metainfo with every hint the validator has, pedantic ones
# included, and fails on any of them but one: the capital in the id, which follows the
# desktop file naming the launchers use. Run with -DAPPSTREAMCLI= -DMETAINFO= -P.
execute_process(
    COMMAND ${APPSTREAMCLI} validate --no-net --pedantic --strict ${METAINFO}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
message("${output}")
string(REGEX MATCHALL "(^|\n)[EWIP]: [^\n]*" issues "${output}")
set(unexpected)
foreach(issue ${issues})
    if(NOT issue MATCHES "^\n?P: [^ ]+ cid-contains-uppercase-letter ")
        list(APPEND unexpected "${issue}")
    endif()
endforeach()
if(unexpected OR NOT result EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate (exit ${result}) found:${unexpected}")
endif()
