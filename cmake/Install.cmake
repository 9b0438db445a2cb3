# `cmake --install` and the Debian package (scripts/package). The command
# bin/veltralink is a link to the program in lib/veltralink/, which keeps the
# program's own name (its files are named after it); the shipped read-only
# files lie in share/veltralink/, from which each user's program folder is made
# at the first start. No workgroup file or installation configuration is
# installed: each user's first start makes their own (a package holds no
# password).

set(_dist ${PROJECT_SOURCE_DIR}/dist)
set(_made ${CMAKE_BINARY_DIR}/dist)
file(MAKE_DIRECTORY ${_made})

install(TARGETS VeltraLink RUNTIME DESTINATION ${ORV_INSTALL_PROGRAM_DIR})
file(RELATIVE_PATH _to_program /bin /${ORV_INSTALL_PROGRAM_DIR}/VeltraLink)
file(CREATE_LINK ${_to_program} ${_made}/veltralink SYMBOLIC)
install(FILES ${_made}/veltralink DESTINATION bin)

install(FILES ${ORV_SHIPPED_DIR}/dbUpdates.mdb ${ORV_SHIPPED_DIR}/Veltralink.mdb ${ORV_SHIPPED_DIR}/Quendra.mdb
              ${ORV_SHIPPED_DIR}/RovanConfig.mdb
        DESTINATION ${ORV_INSTALL_SHIPPED_DIR})

install(FILES ${_dist}/veltralink.desktop DESTINATION share/applications)
install(FILES ${_dist}/veltralink.svg DESTINATION share/icons/hicolor/scalable/apps)

# The manual page and the changelog, compressed as Debian keeps them; the
# 48x48 icon rendered from the drawing.
configure_file(${_dist}/veltralink.1 ${_made}/veltralink.1 @ONLY)
configure_file(${_dist}/changelog.in ${_made}/changelog @ONLY)
find_program(ORV_GZIP gzip REQUIRED)
find_program(ORV_RSVG_CONVERT rsvg-convert)
set(_package_files ${_made}/veltralink.1.gz ${_made}/changelog.gz)
add_custom_command(OUTPUT ${_made}/veltralink.1.gz
  COMMAND ${ORV_GZIP} -9nf -k ${_made}/veltralink.1
  DEPENDS ${_made}/veltralink.1 VERBATIM)
add_custom_command(OUTPUT ${_made}/changelog.gz
  COMMAND ${ORV_GZIP} -9nf -k ${_made}/changelog
  DEPENDS ${_made}/changelog VERBATIM)
if(ORV_RSVG_CONVERT)
  add_custom_command(OUTPUT ${_made}/veltralink-48.png
    COMMAND ${ORV_RSVG_CONVERT} -w 48 -h 48 -o ${_made}/veltralink-48.png ${_dist}/veltralink.svg
    DEPENDS ${_dist}/veltralink.svg VERBATIM)
  list(APPEND _package_files ${_made}/veltralink-48.png)
  install(FILES ${_made}/veltralink-48.png DESTINATION share/icons/hicolor/48x48/apps RENAME veltralink.png)
else()
  message(WARNING "rsvg-convert not found (librsvg2-bin): the installation has no 48x48 icon")
endif()
add_custom_target(package_files ALL DEPENDS ${_package_files})
install(FILES ${_made}/veltralink.1.gz DESTINATION share/man/man1)
install(FILES ${_dist}/copyright ${_made}/changelog.gz DESTINATION share/doc/veltralink)
# The systemd user units that read the sales every night (README).
install(FILES ${PROJECT_SOURCE_DIR}/systemd/veltralink-sales.service ${PROJECT_SOURCE_DIR}/systemd/veltralink-sales.timer
        DESTINATION share/doc/veltralink/examples)

# The package: cpack in the build folder installs what is built, it builds nothing.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltralink)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvanix Systems Ltd")
set(CPACK_PACKAGE_CONTACT "Orvanix Systems Ltd <sales@orvanix.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "program electronic cash registers and read out their sales")
# The summary is its first line; this the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "VeltraLink keeps one database per customer site (products, EAN codes,\n"
    "departments, the site's registers and their programming data), edits them\n"
    "in grid windows, sends them to the registers and retrieves programming data\n"
    "and sales from them over RS-232 (direct or by modem), HTTP and TCP.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the windows' fonts map to.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-wine")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
include(CPack)
