# The Linux desktop layout: the program, its desktop entry, its icon at
# every size a dock may ask for, its man page and AppStream data, and the
# copyright and changelog that Debian asks for; CPack packs the same as a
# Debian package.
include(GNUInstallDirs)
install(TARGETS sphere RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Debian strips the compiler's note in .comment as well; strip keeps it.
install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\"
  --remove-section=.comment
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/sphere\"
  COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${PROJECT_SOURCE_DIR}/resources/sphere.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/sphere-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME sphere.png)
endforeach()

# The texts, with this version, its date, the shared description and the
# licence filled in.
set(docs ${CMAKE_BINARY_DIR}/docs)
execute_process(COMMAND date -u -R -d ${SPHERE_RELEASE_DATE}
                OUTPUT_VARIABLE SPHERE_RELEASE_TIME
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
# The licence's terms as a copyright file's paragraph: indented, with a
# lone full stop for each empty line.
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n" "" terms "${licence}")
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " SPHERE_LICENCE_TERMS "${terms}")
foreach(file sphere.1 sphere.metainfo.xml changelog copyright)
  configure_file(${PROJECT_SOURCE_DIR}/resources/${file}.in ${docs}/${file}
                 @ONLY)
endforeach()

# Man pages and changelogs go compressed, the most and without a time
# stamp, as Debian has them.
foreach(file sphere.1 changelog)
  add_custom_command(OUTPUT ${docs}/${file}.gz
                     COMMAND gzip -9nkf ${docs}/${file}
                     DEPENDS ${docs}/${file} VERBATIM)
endforeach()
add_custom_target(sphere_docs ALL DEPENDS ${docs}/sphere.1.gz
                                          ${docs}/changelog.gz)
install(FILES ${docs}/sphere.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${docs}/sphere.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${docs}/copyright ${docs}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The captions' font: without it they are drawn in another.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-core)
