# The Windows program, stripped, with its licence and a short readme (with
# Windows line ends): an NSIS installer puts them in Program Files\Sphere
# with a Start-menu shortcut and an uninstaller, a zip holds them as they
# are. The file names carry the architecture, so that a 32-bit and a 64-bit
# package of one version can be told apart.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(SPHERE_WINDOWS_ARCH x64)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
else()
  set(SPHERE_WINDOWS_ARCH x86)
endif()

install(TARGETS sphere RUNTIME DESTINATION .)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt @ONLY
               NEWLINE_STYLE WIN32)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows-readme.txt.in
               README.txt @ONLY NEWLINE_STYLE WIN32)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
              ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_FILE_NAME
    ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-windows-${SPHERE_WINDOWS_ARCH})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Sphere)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Sphere)
# The Start-menu shortcut "Sphere", to sphere.exe where it was installed
# (CPack's default looks for it in bin\).
set(CPACK_PACKAGE_EXECUTABLES sphere Sphere)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME sphere.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/sphere.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/sphere.ico)
# CPack's uninstaller removes the program's key below the vendor's but
# leaves the vendor's, empty; this removes both, in that order.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "DeleteRegKey SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\"
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
