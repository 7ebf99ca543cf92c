# `make package`: a Debian package of the installed tree (cpack -G DEB, run in the build
# folder). The libraries it needs are read off the programs by dpkg-shlibdeps, so the
# Depends line names the packages of the distribution it was built on.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellumo)
set(CPACK_PACKAGE_VENDOR Zentaro)
# The project's contact address: the package's Maintainer field, as Debian wants it.
set(CPACK_PACKAGE_CONTACT "Vellumo developers <developers@vellumo.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programmer's text editor")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # vellumo_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Spelling, thesaurus, browser and mail program: the program says so when one is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "hunspell-en-us | hunspell-dictionary, mythes-en-us | mythes-thesaurus, xdg-utils")
# CPack puts the summary above this text and indents its lines by one blank: each stays
# within the 80 columns Debian's tools show.
set(CPACK_PACKAGE_DESCRIPTION "Vellumo is a desktop editor for programmers and web authors: files in
tabs, each in an editing control with syntax highlighting, line numbers,
bookmarks, a ruler and a split view; find and replace with regular
expressions, text commands, spell checking, a thesaurus and small tools.
Files are kept byte for byte.

The package also holds vellumo-grep and vellumo-diff, the editor's search
and line difference engines as command-line programs.")

include(CPack)
