# Installation (cmake --install) and the Debian package (cpack, scripts/package): the two programs,
# the suite's SQL scripts, the printout templates, a desktop entry with its icon and the manual
# page of kexc generated from its --help.
include(GNUInstallDirs)

install(TARGETS kexc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET kex)
  install(TARGETS kex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/sql/schema.sql ${CMAKE_SOURCE_DIR}/sql/keximpl.sql
              ${CMAKE_SOURCE_DIR}/sql/tervan.sql ${CMAKE_SOURCE_DIR}/sql/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kex/sql)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kex.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The built-in templates as files, written by the program's own code at build time.
add_executable(kextemplates ${CMAKE_CURRENT_LIST_DIR}/WriteTemplates.cpp)
target_link_libraries(kextemplates PRIVATE kexreports)
set(KEX_TEMPLATES_DIR ${CMAKE_BINARY_DIR}/share/kex/templates)
add_custom_command(OUTPUT ${KEX_TEMPLATES_DIR}/d.pts
                   COMMAND kextemplates ${KEX_TEMPLATES_DIR}
                   DEPENDS kextemplates
                   COMMENT "Writing the built-in printout templates" VERBATIM)
add_custom_target(kex_templates ALL DEPENDS ${KEX_TEMPLATES_DIR}/d.pts)
install(DIRECTORY ${KEX_TEMPLATES_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kex/templates)

# The manual page of kexc from its --help and --version, in English (LANG=C), compressed as Debian
# keeps manual pages.
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(FATAL_ERROR "help2man is missing (it writes the manual page of kexc): run scripts/setup")
endif()
set(KEXC_MAN ${CMAKE_BINARY_DIR}/share/man/man1/kexc.1)
add_custom_command(OUTPUT ${KEXC_MAN}.gz
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/man/man1
                   COMMAND ${CMAKE_COMMAND} -E env LANG=C LC_ALL=C LANGUAGE=
                           ${HELP2MAN} --no-info --no-discard-stderr --section=1
                           "--name=post the Tervan05 suite's documents to double-entry bookkeeping"
                           --version-string=${PROJECT_VERSION} --include=${CMAKE_CURRENT_LIST_DIR}/kexc.h2m
                           --output=${KEXC_MAN} $<TARGET_FILE:kexc>
                   COMMAND gzip -9nf ${KEXC_MAN}
                   DEPENDS kexc ${CMAKE_CURRENT_LIST_DIR}/kexc.h2m
                   COMMENT "Writing the manual page of kexc with help2man" VERBATIM)
add_custom_target(kexc_manual ALL DEPENDS ${KEXC_MAN}.gz)
install(FILES ${KEXC_MAN}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: cpack -G DEB in the build directory (scripts/package). The libraries the
# programs link come from dpkg-shlibdeps; the rest the programs need at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tervan05")
set(CPACK_PACKAGE_CONTACT "kex developers <kex@tervan05.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "posting of the Tervan05 suite's documents to double-entry bookkeeping")
set(CPACK_PACKAGE_DESCRIPTION
    "kex (desktop, Qt 6) and kexc (command line) post the documents of the Tervan05 agricultural suite's MariaDB database to double-entry bookkeeping, commit numbered postings, export them to the accounting system and print them.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform plugins of the window and the fonts of the printouts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
# Qt's own dialogs of the window in Czech; without them they stay in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
