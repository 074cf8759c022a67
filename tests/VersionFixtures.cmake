# PE fixtures for the version resource reader, made from tests/data/version/*.rc by
# the MinGW resource compiler and linker, as PE32+ (x86_64) and PE32 (i686) executables
# and one DLL of each. Without those tools QRVL_VERSION_FIXTURE_DIR is empty and the
# tests that need the fixtures skip.
set(QRVL_VERSION_FIXTURE_DIR "")
set(qrvl_version_fixtures)
set(qrvl_version_data ${CMAKE_CURRENT_SOURCE_DIR}/data/version)
set(qrvl_version_out ${CMAKE_CURRENT_BINARY_DIR}/version_fixtures)
set(qrvl_version_rcs japanese english_only lowercase_block no_version
    version_1_10_0_5 version_commas version_trailing_blank
    english_and_japanese neutral_and_others id2_only id2_before_id1 named_and_id1 several_blocks)
set(qrvl_version_tools_found ON)
foreach(arch x86_64 i686)
    find_program(QRVL_WINDRES_${arch} ${arch}-w64-mingw32-windres)
    find_program(QRVL_MINGW_CC_${arch} ${arch}-w64-mingw32-gcc)
    if(NOT QRVL_WINDRES_${arch} OR NOT QRVL_MINGW_CC_${arch})
        set(qrvl_version_tools_found OFF)
    endif()
endforeach()

if(qrvl_version_tools_found)
    set(QRVL_VERSION_FIXTURE_DIR ${qrvl_version_out})
    file(MAKE_DIRECTORY ${qrvl_version_out})
    foreach(arch x86_64 i686)
        foreach(rc ${qrvl_version_rcs})
            set(obj ${qrvl_version_out}/${rc}-${arch}.o)
            add_custom_command(OUTPUT ${obj}
                COMMAND ${QRVL_WINDRES_${arch}} -I ${qrvl_version_data} -i ${qrvl_version_data}/${rc}.rc -o ${obj}
                DEPENDS ${qrvl_version_data}/${rc}.rc ${qrvl_version_data}/version_block.rci
                VERBATIM)
            # No C runtime: the fixtures stay a few kilobytes and only their resources count.
            add_custom_command(OUTPUT ${qrvl_version_out}/${rc}-${arch}.exe
                COMMAND ${QRVL_MINGW_CC_${arch}} -Os -s -nostdlib -o ${qrvl_version_out}/${rc}-${arch}.exe
                        ${qrvl_version_data}/stub_exe.c ${obj}
                DEPENDS ${obj} ${qrvl_version_data}/stub_exe.c
                VERBATIM)
            list(APPEND qrvl_version_fixtures ${qrvl_version_out}/${rc}-${arch}.exe)
        endforeach()
        add_custom_command(OUTPUT ${qrvl_version_out}/japanese-${arch}.dll
            COMMAND ${QRVL_MINGW_CC_${arch}} -Os -s -nostdlib -shared -o ${qrvl_version_out}/japanese-${arch}.dll
                    ${qrvl_version_data}/stub_dll.c ${qrvl_version_out}/japanese-${arch}.o
            DEPENDS ${qrvl_version_out}/japanese-${arch}.o ${qrvl_version_data}/stub_dll.c
            VERBATIM)
        list(APPEND qrvl_version_fixtures ${qrvl_version_out}/japanese-${arch}.dll)
    endforeach()
else()
    message(STATUS "MinGW resource compiler not found: version reader fixture tests will skip")
endif()
add_custom_target(qrvl_version_fixtures DEPENDS ${qrvl_version_fixtures})
