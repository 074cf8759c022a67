# `cpack -G DEB` in the build folder: two packages from one build, under /usr, with their
# library dependencies found by dpkg-shlibdeps:
#   qrvl-inf  the command line (component cli), Qt Core only: for build machines;
#   qrvl      the window (component window), which depends on qrvl-inf of the same version.
set(CPACK_PACKAGE_NAME qrvl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

set(CPACK_COMPONENTS_ALL cli window)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE qrvl)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QRVL_AUTHOR} <${QRVL_AUTHOR_MAIL}>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Descriptions: a synopsis, then lines of at most 80 characters, none starting with a dot.
set(CPACK_DEBIAN_CLI_PACKAGE_NAME qrvl-inf)
set(CPACK_DEBIAN_CLI_DESCRIPTION "command line for update information files
Reads and edits the update information files (.inf, INI text in code page
932) that an update notifier reads, by the rules of the qrvl window: it
fills an entry from an executable's version resource, dates it and adds
notices unattended, for release scripts. Needs no display.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME qrvl)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "qrvl-inf (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "editor for update information files
A window, in Japanese, that edits the update information files (INI text in
code page 932, .inf) that an update notifier reads: the header, the soft
entries and their notices, with an entry's version filled from an
executable. The command line qrvl-inf comes with it.")
# The platform plugins the window loads at run time (xcb, offscreen) ship in libqt6gui6,
# which shlibdeps finds; Debian's qt6-qpa-plugins holds only others (VNC, TUIO) and is not needed.
# The window draws its Japanese labels with this font.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS fonts-ipafont-gothic)

include(CPack)
