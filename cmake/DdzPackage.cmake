# The Debian package of the installed layout (DdzInstall.cmake): `cpack -G DEB` in the build
# tree writes ddz_<version>_<arch>.deb, which `apt-get install ./ddz_*.deb` installs with what
# it needs. The libraries the programs link are found by dpkg-shlibdeps; what they open by name
# at run time is listed by hand.
set(CPACK_PACKAGE_NAME ddz)
set(CPACK_PACKAGE_VENDOR "The ddz developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fight the Landlord, the card game, against two computer players")
set(CPACK_PACKAGE_DESCRIPTION
    "An offline, single-player game of Dou Di Zhu (Fight the Landlord), the\n"
    "three-seat climbing game played with a 54-card deck. Bid for the landlord,\n"
    "play combinations that beat the one on the table, lay bombs and rockets to\n"
    "double the stakes, and go out first. A profile keeps your score, gold and\n"
    "ladder level.\n"
    "The package also holds the command-line tools: self-play, a JSON console\n"
    "over the rules and the computer players, the profile viewer and an arena.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY ddz)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(DDZ_PACKAGE_CONTACT "The ddz developers <ddz@localhost>"
    CACHE STRING "The package's maintainer, as Debian writes it: Name <address>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${DDZ_PACKAGE_CONTACT})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Most of the package is pictures and sounds, compressed already; xz still saves a fifth over gzip.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The CJK font the texts are drawn in (and res/font links to); the DejaVu faces the art was drawn
# with are baked into the pictures and not needed at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei")
include(CPack)
