# The Windows program, stripped, with its licence and a short readme (with
# Windows line ends): an NSIS installer puts them in Program Files\Sphere
# (the 32-bit flavour on 64-bit Windows: Program Files (x86)\Sphere) with
# a Start-menu shortcut and an uninstaller, a zip holds them as they are.
# The 32-bit and the 64-bit flavour can be installed side by side: each has
# its own name (embed_resources.cmake), for Add or Remove Programs, the
# registry and the Start menu; the file names carry the architecture.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(SPHERE_WINDOWS_ARCH x64)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_SPHERE_REGISTRY_VIEW 64)
  set(CPACK_SPHERE_OTHER_REGISTRY_VIEW 32)
  set(SPHERE_WINDOWS_FOLDER "Program Files\\Sphere")
else()
  set(SPHERE_WINDOWS_ARCH x86)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
  set(CPACK_SPHERE_REGISTRY_VIEW 32)
  set(CPACK_SPHERE_OTHER_REGISTRY_VIEW 64)
  # Where the readme says it goes, over two of its lines (CR LF).
  set(SPHERE_WINDOWS_FOLDER "Program Files (x86)\\Sphere (on 32-bit Windows:\r\n\
Program Files\\Sphere)")
endif()

set(CPACK_PACKAGE_FILE_NAME
    ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-windows-${SPHERE_WINDOWS_ARCH})

install(TARGETS sphere RUNTIME DESTINATION .)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt @ONLY
               NEWLINE_STYLE WIN32)
# The newline style converts the template's lines, not the description
# filled into them.
string(REPLACE "\n" "\r\n" SPHERE_WINDOWS_DESCRIPTION "${SPHERE_DESCRIPTION}")
configure_file(${PROJECT_SOURCE_DIR}/resources/windows-readme.txt.in
               README.txt @ONLY NEWLINE_STYLE WIN32)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
              ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_GENERATOR NSIS ZIP)
# The installer's script: cmake/nsis/NSIS.template.in.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
set(CPACK_NSIS_PACKAGE_NAME "${SPHERE_WINDOWS_NAME}")
set(CPACK_NSIS_DISPLAY_NAME "${SPHERE_WINDOWS_NAME}")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${SPHERE_WINDOWS_NAME}")
# The other flavour's, whose folder the installer leaves to it.
set(CPACK_SPHERE_OTHER_NAME "${SPHERE_WINDOWS_OTHER_NAME}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Sphere)
# The program, which the Start-menu shortcut (named as the flavour) and
# the Finish page start, and whose icon the entry shows.
set(CPACK_SPHERE_PROGRAM sphere.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/sphere.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/sphere.ico)
set(CPACK_SPHERE_COPYRIGHT "Copyright (c) ${SPHERE_COPYRIGHT}")
# The mutex that the running program holds (platform/win32's widget set
# names it so), by which the installer and uninstaller tell it runs.
set(CPACK_SPHERE_RUNNING_MUTEX "Global\\SphereRunning-${SPHERE_WINDOWS_ARCH}")
# The mutex that one installer or uninstaller of a flavour at a time holds.
set(CPACK_SPHERE_SETUP_MUTEX "Global\\SphereSetup-${SPHERE_WINDOWS_ARCH}")
# What copies the uninstaller that the template's own pass makes.
set(CPACK_SPHERE_CMAKE "${CMAKE_COMMAND}")
