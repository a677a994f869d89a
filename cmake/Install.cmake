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
set(MOVREK_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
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
install(FILES ${MOVREK_PACKAGING_DIR}/${MOVREK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MOVREK_PACKAGING_DIR}/${MOVREK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/icons/movrek.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/icons/movrek-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME movrek.png)
endforeach()

# The manual pages: in Japanese, as the programs are, each made at build time
# from the built program's own --help (the tool's also from every command's),
# so that they say what the programs say; and a short English one each, its
# synopsis and command names from the same help, the rest from
# packaging/man/PROGRAM.en.
find_program(MOVREK_GZIP gzip REQUIRED)
set(man_pages_ja)
set(man_pages_en)
foreach(program movrek movrek-cli)
    if(program STREQUAL "movrek")
        set(options -DSEE_ALSO=movrek-cli)
    else()
        set(options -DCOMMANDS=ON -DSEE_ALSO=movrek)
    endif()
    foreach(lang ja en)
        set(page ${CMAKE_BINARY_DIR}/man/${lang}/${program}.1)
        set(english)
        if(lang STREQUAL "en")
            set(english -DENGLISH=${MOVREK_PACKAGING_DIR}/man/${program}.en)
        endif()
        add_custom_command(OUTPUT ${page} ${page}.gz
            COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program} -DVERSION=${PROJECT_VERSION}
                    ${options} ${english} -DOUTPUT=${page} -DGZIP=${MOVREK_GZIP}
                    -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
            DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake ${MOVREK_PACKAGING_DIR}/man/${program}.en
            COMMENT "Manual page of ${program} (${lang}) from its --help"
            VERBATIM)
        list(APPEND man_pages_${lang} ${page}.gz)
    endforeach()
endforeach()
# The tool's bash completion, made by the tool from its own list of commands
# and options, where bash-completion looks for it.
set(movrek_completion ${CMAKE_BINARY_DIR}/completion/movrek-cli)
add_custom_command(OUTPUT ${movrek_completion}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/completion
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:movrek-cli> --bash-completion
            > ${movrek_completion}
    DEPENDS movrek-cli
    COMMENT "Bash completion of movrek-cli from its list of options"
    VERBATIM)
add_custom_target(movrek_man_pages ALL DEPENDS ${man_pages_ja} ${man_pages_en} ${movrek_completion})
install(FILES ${man_pages_ja} DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
install(FILES ${man_pages_en} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${movrek_completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The package's copyright file and its changelog, an entry for this version.
string(TIMESTAMP movrek_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/changelog
    "movrek (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
    "  * Movrek ${PROJECT_VERSION}, built from its source with CMake and CPack.\n\n"
    " -- 風車工房 <kazaguruma@example.jp>  ${movrek_changelog_date}\n")
execute_process(COMMAND ${MOVREK_GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/packaging/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${MOVREK_PACKAGING_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${MOVREK_DOC_DIR})
# What lintian says of the package that is so by design, and why.
install(FILES ${MOVREK_PACKAGING_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME movrek)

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
