# `cmake --install <build> --prefix ~/.local` (or /usr/local): the programs, the desktop
# entry, the icon in the sizes the icon theme looks for, the manual pages, the licence
# and the change log. Two components, one Debian package each (cmake/Package.cmake):
# `cli` is qrvl-inf, which needs Qt Core only; `window` is qrvl.
include(GNUInstallDirs)

install(TARGETS qrvl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
install(FILES ${PROJECT_SOURCE_DIR}/resources/qrvl.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT window)

set(qrvl_icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(size 16 32 48)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/qrvl-${size}.png
        DESTINATION ${qrvl_icon_dir}/${size}x${size}/apps RENAME qrvl.png COMPONENT window)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/qrvl.svg DESTINATION ${qrvl_icon_dir}/scalable/apps
    COMPONENT window)

install(TARGETS qrvl-inf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)

# Manual pages and the change log are installed compressed, without a name or a time
# stamp in the gzip header, so that two builds give the same bytes.
find_program(QRVL_GZIP gzip REQUIRED)
set(qrvl_doc_out ${PROJECT_BINARY_DIR}/doc)
set(VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/doc/debian/copyright.in ${qrvl_doc_out}/copyright @ONLY)
set(qrvl_compressed)
foreach(page qrvl-inf.1 qrvl.1 debian/changelog.in)
    get_filename_component(name ${page} NAME_WLE)
    if(name STREQUAL "changelog")
        set(plain ${qrvl_doc_out}/changelog)
    else()
        set(plain ${qrvl_doc_out}/${page})
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/doc/${page} ${plain} @ONLY)
    add_custom_command(OUTPUT ${plain}.gz
        COMMAND ${QRVL_GZIP} -9nf -k ${plain}
        DEPENDS ${plain}
        VERBATIM)
    list(APPEND qrvl_compressed ${plain}.gz)
endforeach()
add_custom_target(qrvl_docs ALL DEPENDS ${qrvl_compressed})

install(FILES ${qrvl_doc_out}/qrvl-inf.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
install(FILES ${PROJECT_SOURCE_DIR}/doc/qrvl-inf.schema.json DESTINATION ${CMAKE_INSTALL_DATADIR}/qrvl-inf COMPONENT cli)
install(FILES ${qrvl_doc_out}/qrvl.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT window)
foreach(component cli window)
    if(component STREQUAL "cli")
        set(package qrvl-inf)
    else()
        set(package qrvl)
    endif()
    install(FILES ${qrvl_doc_out}/copyright ${qrvl_doc_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
