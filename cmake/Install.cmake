# What "cmake --install" puts where, and the Debian package made from it
# ("cpack -G DEB" in a Release build folder).
#
#   bin/movrek, bin/movrek-cli
#   share/movrek/movrek-help.html, share/movrek/sample/*.TXT
#   share/applications/jp.example.movrek.desktop
#   share/metainfo/jp.example.movrek.metainfo.xml
#   share/icons/hicolor/{scalable,SIZExSIZE}/apps/movrek.{svg,png}
#   share/man/ja/man1/movrek.1.gz, movrek-cli.1.gz (made from the programs' --help)
#   share/man/man1/movrek.1.gz, movrek-cli.1.gz (short English pages)
#   share/bash-completion/completions/movrek-cli (made by movrek-cli itself)
#   share/lintian/overrides/movrek
#   share/doc/movrek/copyright, changelog.gz
include(GNUInstallDirs)

set(MOVREK_APP_ID jp.example.movrek)
set(MOVREK_DATA_DIR ${CMAKE_INSTALL_DATADIR}/movrek)
set(MOVREK_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/movrek)
set(MOVREK_SAMPLE_FILES
    ${PROJECT_SOURCE_DIR}/sample/RKT.TXT ${PROJECT_SOURCE_DIR}/sample/SKT.TXT
    ${PROJECT_SOURCE_DIR}/sample/TKT.TXT ${PROJECT_SOURCE_DIR}/sample/MKT.TXT)

# The program looks for its help document and sample from its own folder, so
# an installed tree works wherever its prefix is.
file(RELATIVE_PATH movrek_share_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/movrek)
target_compile_definitions(movrek PRIVATE MOVREK_SHARE_FROM_BIN="${movrek_share_from_bin}")

install(TARGETS movrek movrek-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's, "cmake --install --strip") also drops the
# compilers' notes, as Debian's own packages do (dh_strip).
if(CMAKE_OBJCOPY)
    foreach(program movrek movrek-cli)
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                                COMMAND_ERROR_IS_FATAL ANY)
            endif()")
    endforeach()
endif()
install(FILES ${PROJECT_SOURCE_DIR}/help/movrek-help.html DESTINATION ${MOVREK_DATA_DIR})
install(FILES ${MOVREK_SAMPLE_FILES} DESTINATION ${MOVREK_DATA_DIR}/sample)

# The package's own files.
add_subdirectory(${PROJECT_SOURCE_DIR}/packaging ${CMAKE_BINARY_DIR}/packaging)

# The Debian package. Its dependencies are those of the binaries, found by
# dpkg-shlibdeps, and what Qt does not know the program needs: a Japanese
# font for the faces the settings name, and Qt's own texts in Japanese.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME movrek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "風車工房")
set(CPACK_PACKAGE_CONTACT "風車工房 <kazaguruma@example.jp>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "results database of a combat-sport organisation")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Movrek keeps the results database of one combat-sport organisation: its
affiliations, fighters, events and every match fought at them, with review
notes on matches and events. Four comma-separated Shift-JIS text files are
the master copy; the program rebuilds its record files from them at every
start and browses all matches, a fighter's record with totals and win-rate
gauges, an event's results and one match in detail.
.
The interface is in Japanese. The package holds the program, the
command-line tool movrek-cli, the help document and a sample database.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.jp/movrek/")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic | fonts-noto-cjk | fonts-ipaexfont-gothic | fonts-vlgothic | fonts-takao-gothic, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
