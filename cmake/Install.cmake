# `cmake --install <build> --prefix ~/.local` (or /usr/local): the programs, the desktop
# entry, the icon in the sizes the icon theme looks for, and the manual page.
include(GNUInstallDirs)

install(TARGETS qrvl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/qrvl.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(qrvl_icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(size 16 32 48)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/qrvl-${size}.png
        DESTINATION ${qrvl_icon_dir}/${size}x${size}/apps RENAME qrvl.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/qrvl.svg DESTINATION ${qrvl_icon_dir}/scalable/apps)

# The command line and its manual page.
install(TARGETS qrvl-inf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The schema of its JSON goes with the manual page, which names where it is.
set(QRVL_SCHEMA_FILE ${CMAKE_INSTALL_FULL_DATADIR}/qrvl-inf/qrvl-inf.schema.json)
configure_file(${PROJECT_SOURCE_DIR}/doc/qrvl-inf.1 ${PROJECT_BINARY_DIR}/qrvl-inf.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qrvl-inf.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/doc/qrvl-inf.schema.json DESTINATION ${CMAKE_INSTALL_DATADIR}/qrvl-inf)
