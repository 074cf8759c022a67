# `cpack -G DEB` in the build folder: one package holding what `cmake --install` installs,
# under /usr, with its library dependencies found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME qrvl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for update information files, with a command line for release scripts")
set(CPACK_PACKAGE_DESCRIPTION
    "Edits the update information files (INI text in code page 932, .inf) that an
update notifier reads: a window, qrvl, and a command line, qrvl-inf, that fills an
entry from an executable's version resource, dates it and adds notices unattended.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QRVL_AUTHOR} <${QRVL_AUTHOR_MAIL}>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform plugins the window loads at run time (xcb, offscreen) ship in libqt6gui6,
# which shlibdeps finds; Debian's qt6-qpa-plugins holds only others (VNC, TUIO) and is not needed.
# The window draws its Japanese labels with this font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-ipafont-gothic)

include(CPack)
