# The Debian package of the three programs (make package): everything `cmake --install`
# puts under the prefix, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "TORV maintainers <torv@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shortwave schedule viewer and frequency list builder")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "TORV18 shows, in a terminal of 80 x 25, which stations of a shortwave\n"
       "broadcast schedule are on the air now in the language chosen, with help\n"
       "screens, printing and a frequency search. KORVELIN builds the sorted\n"
       "frequency list that the search reads. torv-import turns a public EiBi\n"
       "schedule list into the viewer's schedule files and settings.")
# Printing goes to the spooler unless TORV_PRINTER says otherwise.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")

# The libraries the programs link (ncursesw and its terminfo library, the C and C++
# runtimes) are declared by dpkg-shlibdeps from the binaries themselves; without that
# tool they are named here.
find_program(DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_PROGRAM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libncursesw6, libtinfo6")
endif()

include(CPack)
