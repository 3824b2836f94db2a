# ./run.sh --version, as a new player types it, against this build folder: it must build and
# start the very binary the build makes, and answer with the version. Run with -DRUN_SH=
# -DBUILD_DIR= -DKODAVCI= -DVERSION= -P.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env KODAVCI_BUILD_DIR=${BUILD_DIR} --unset=DISPLAY
            --unset=WAYLAND_DISPLAY bash ${RUN_SH} --version
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 550)
string(REPLACE "." "\\." version "${VERSION}")
if(NOT result EQUAL 0 OR NOT out MATCHES "Kodavci ${version}\n$")
    message(FATAL_ERROR "run.sh --version: exit ${result}\nstdout:\n${out}\nstderr:\n${err}")
endif()
# run.sh starts <build>/app/kodavci: the target must still be built there
get_filename_component(target_dir ${KODAVCI} DIRECTORY)
if(NOT target_dir STREQUAL "${BUILD_DIR}/app")
    message(FATAL_ERROR "the kodavci target is built in ${target_dir}, run.sh starts ${BUILD_DIR}/app/kodavci")
endif()
