# Every text the program shows has its Turkish: lupdate reads the sources into a copy of the
# translation file, and a text it adds there (marked unfinished) has none yet. Run with
# -DLUPDATE= -DSOURCE_DIR= -DLAYERS_DIR= -DTS= -DWORK= -P.
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${TS} NAME)
set(copy ${WORK}/${name})
file(COPY_FILE ${TS} ${copy})
file(GLOB roots ${LAYERS_DIR}/*)
set(includes)
foreach(root ${roots})
    list(APPEND includes -I${root})
endforeach()
execute_process(
    COMMAND ${LUPDATE} -silent -locations none ${includes} core match store net ui app -ts ${copy}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${result}):\n${out}\n${err}")
endif()
file(READ ${copy} text)
string(REGEX MATCHALL "<name>[^<]*</name>|<source>[^<]*</source>[ \n]*(<comment>[^<]*</comment>[ \n]*)?<translation type=\"unfinished\"" hits "${text}")
set(missing)
set(context)
foreach(hit ${hits})
    if(hit MATCHES "^<name>([^<]*)</name>")
        set(context ${CMAKE_MATCH_1})
    elseif(hit MATCHES "<source>([^<]*)</source>")
        string(APPEND missing "  ${context}: \"${CMAKE_MATCH_1}\"\n")
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "texts without a Turkish translation in translations/${name}:\n${missing}")
endif()
