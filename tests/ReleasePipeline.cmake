# A five-release job run as a script against the built qrvl-inf, its result compared
# byte for byte with tests/data/pipeline/update.inf. The releases are executables made
# by the MinGW tools as the version fixtures are; without them the test is not added.
if(qrvl_version_tools_found)
    set(qrvl_pipeline_data ${CMAKE_CURRENT_SOURCE_DIR}/data/pipeline)
    set(qrvl_pipeline_out ${CMAKE_CURRENT_BINARY_DIR}/pipeline_releases)
    file(MAKE_DIRECTORY ${qrvl_pipeline_out})
    set(qrvl_pipeline_releases)
    foreach(n 1 2 3 4 5)
        set(obj ${qrvl_pipeline_out}/release_${n}.o)
        set(exe ${qrvl_pipeline_out}/release_${n}.exe)
        add_custom_command(OUTPUT ${obj}
            COMMAND ${QRVL_WINDRES_x86_64} -I ${qrvl_version_data} -i ${qrvl_pipeline_data}/release_${n}.rc -o ${obj}
            DEPENDS ${qrvl_pipeline_data}/release_${n}.rc ${qrvl_version_data}/version_block.rci
            VERBATIM)
        add_custom_command(OUTPUT ${exe}
            COMMAND ${QRVL_MINGW_CC_x86_64} -Os -s -nostdlib -o ${exe} ${qrvl_version_data}/stub_exe.c ${obj}
            DEPENDS ${obj} ${qrvl_version_data}/stub_exe.c
            VERBATIM)
        list(APPEND qrvl_pipeline_releases ${exe})
    endforeach()
    add_custom_target(qrvl_pipeline_releases ALL DEPENDS ${qrvl_pipeline_releases})
    add_dependencies(window_free_tests qrvl_pipeline_releases qrvl-inf)
    add_test(NAME cli_release_pipeline
        COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/pipeline/release-pipeline.sh $<TARGET_FILE:qrvl-inf>
                ${qrvl_pipeline_out} ${qrvl_pipeline_data}/update.inf)
endif()
