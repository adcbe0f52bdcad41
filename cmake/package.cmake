# The Debian package of the three programs (make package): everything `cmake --install`
# puts under the prefix, installed under /usr, with what Debian asks of a package: the
# copyright file, the changelog, hardened and stripped programs, the same bytes from
# the same sources.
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

# The libraries the programs link (ncursesw and its terminfo library, libcurl, Hamlib,
# the C and C++ runtimes) are declared by dpkg-shlibdeps from the binaries themselves; without that
# tool they are named here. sensible-utils holds sensible-editor, the editor that
# torv-import writes into CONFIG.TRV when the user has named none.
find_program(DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_PROGRAM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "sensible-utils")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libgcc-s1, libstdc++6, libncursesw6, libtinfo6, libcurl4, libhamlib4, sensible-utils")
endif()

# The copyright file in Debian's machine-readable form, the changelog of a native
# package compressed as Debian keeps it, and the one lintian remark that is wrong.
set(changelog ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/package/changelog
                           ${CMAKE_BINARY_DIR}/package/changelog
                   COMMAND ${GZIP_PROGRAM} -9 -n -f ${CMAKE_BINARY_DIR}/package/changelog
                   DEPENDS ${PROJECT_SOURCE_DIR}/package/changelog
                   COMMENT "Compressing the Debian changelog"
                   VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${changelog})
install(FILES package/copyright ${changelog} DESTINATION share/doc/torv)
install(FILES package/lintian-overrides DESTINATION share/lintian/overrides RENAME torv)

# Debian's strip of a package's programs also drops the compiler's notes, which a
# program never reads.
install(CODE "set(TORV_STRIP \"${CMAKE_STRIP}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program TORV18 KORVELIN torv-import)
      execute_process(COMMAND "${TORV_STRIP}" --remove-section=.comment --remove-section=.note
                              "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${program}"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
]])

# Time stamps: those of SOURCE_DATE_EPOCH, else of the last commit, so that two
# packages of the same sources are the same bytes.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package/source-date.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "@PROJECT_SOURCE_DIR@" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  endif()
endif()
]] @ONLY)

include(CPack)
