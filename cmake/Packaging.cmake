# What the package holds beside the programs (their install rules are with their targets): the
# manual pages, the AppStream file, and the copyright, changelog and lintian overrides a Debian
# package carries.
# `cpack -G DEB` in a release build makes minamori_<version>_<arch>.deb, whose dependencies
# dpkg-shlibdeps reads from the programs.
include(GNUInstallDirs)

# Manual pages are installed compressed, as Debian's policy asks; gzip -n leaves out the time,
# so that a build gives the same bytes each time.
find_program(MINAMORI_GZIP gzip REQUIRED)
set(minamori_compressed)
# The Japanese pages (man/ja) keep their folder below packaging/.
foreach(source man/minamori.1 man/minamori-cli.1 man/ja/minamori.1 man/ja/minamori-cli.1
               debian/changelog)
    string(REGEX REPLACE "^(man|debian)/" "" name ${source})
    set(output ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${MINAMORI_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/data/${source} > ${output}
        DEPENDS ${PROJECT_SOURCE_DIR}/data/${source}
        VERBATIM)
    list(APPEND minamori_compressed ${output})
endforeach()
add_custom_target(minamori_packaging_files ALL DEPENDS ${minamori_compressed})

set(man1 ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/packaging/minamori.1.gz
              ${CMAKE_BINARY_DIR}/packaging/minamori-cli.1.gz
        DESTINATION ${man1})
# The launcher is described on the program's page.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK minamori.1.gz ${CMAKE_BINARY_DIR}/packaging/minamori-launcher.1.gz SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/minamori-launcher.1.gz DESTINATION ${man1})
# Every message of the programs is Japanese: so are these pages, kept in step with the English.
set(jaman1 ${CMAKE_INSTALL_MANDIR}/ja/man1)
install(FILES ${CMAKE_BINARY_DIR}/packaging/ja/minamori.1.gz
              ${CMAKE_BINARY_DIR}/packaging/ja/minamori-cli.1.gz
        DESTINATION ${jaman1})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/ja)
file(CREATE_LINK minamori.1.gz ${CMAKE_BINARY_DIR}/packaging/ja/minamori-launcher.1.gz SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/ja/minamori-launcher.1.gz DESTINATION ${jaman1})
install(FILES ${PROJECT_SOURCE_DIR}/data/org.minamori.Minamori.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(doc ${CMAKE_INSTALL_DATADIR}/doc/minamori)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${doc})
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${doc})
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME minamori)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME minamori)
set(CPACK_PACKAGE_VENDOR "Minamori developers")
set(CPACK_PACKAGE_CONTACT "Minamori developers <maintainers@users.noreply.c-seed-0f2568a2.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch renamer of file names by deletion lists")
set(CPACK_PACKAGE_DESCRIPTION "\
Minamori renames many files of one folder at once. It strips known heads from
file names, such as [Group], by one of twenty saved deletion lists, or replaces
a search text anywhere in the names. It shows every new name first (names that
would clash get a counter) and renames only when confirmed. The last renaming
can be undone. The window is in Japanese. The command minamori-cli applies the
same lists to many folders from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
