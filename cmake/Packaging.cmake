# The Debian package (scripts/package.sh): krv68, krv68ctl, krv68-sim, their manual pages, the
# desktop entry and the icon, as the folders' install rules place them. The shared libraries
# the programs link decide the dependencies (dpkg-shlibdeps); the Qt platform plugins and the
# SVG plugins that draw the icons are loaded at run time, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME krv68)
set(CPACK_PACKAGE_VENDOR "KRV68 meter tool developers")
set(CPACK_PACKAGE_CONTACT "KRV68 meter tool developers <krv68@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "configuration and monitoring tool for the KRV68 panel power meter")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Polls a KRV68 three-phase panel power meter over Modbus RTU (RS-485) and shows its live\n"
    "values, and reads, checks and writes its parameters. Includes krv68ctl, the command-line\n"
    "companion, and krv68-sim, a simulated meter on a pseudo-terminal.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
# Qt's own dialogs and buttons in Chinese come from qt6-translations-l10n.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
