# `cmake --build <build> --target format`: clang-format, with the repository's
# .clang-format, in place over every C++ source and header the project keeps.
find_program(QRVL_CLANG_FORMAT NAMES clang-format-14 clang-format)
file(GLOB_RECURSE qrvl_format_files CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
    ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h
    ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/bench/*.h
    ${PROJECT_SOURCE_DIR}/fuzz/*.cpp ${PROJECT_SOURCE_DIR}/fuzz/*.h)
if(QRVL_CLANG_FORMAT)
    add_custom_target(format
        COMMAND ${QRVL_CLANG_FORMAT} -i ${qrvl_format_files}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "clang-format over src tests bench fuzz"
        VERBATIM)
else()
    add_custom_target(format
        COMMAND ${CMAKE_COMMAND} -E echo "format: clang-format is not installed (scripts/install-deps)"
        COMMAND ${CMAKE_COMMAND} -E false
        VERBATIM)
endif()
