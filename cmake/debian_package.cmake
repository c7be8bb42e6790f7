# cpack -G DEB in the build directory: a package of what the install rules
# put under /usr, with the manual pages compressed as Debian has them and the
# shared-library dependencies found by dpkg-shlibdeps where it is installed.
set(CPACK_PACKAGE_NAME qenta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Varodel developers")
set(CPACK_PACKAGE_CONTACT "Varodel developers <varodel-devel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode file manager on one flat list of files, and diskette imagers")
set(CPACK_PACKAGE_DESCRIPTION
    "qenta is a full-screen file manager for the terminal: it builds one list of\n"
    "files from paths, wild cards and list files, and copies, moves, erases,\n"
    "renames and runs commands on the files marked in it. telvaris and hytvaris\n"
    "pack diskettes into image files track by track and build diskettes from them.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # Without the tool the libraries the programs link are named by hand.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libncursesw6, libtinfo6")
endif()
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_man_pages.cmake)
include(CPack)
