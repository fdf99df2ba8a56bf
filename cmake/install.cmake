# What `cmake --install` puts in place and how CPack packs it: the Linux
# desktop layout as a Debian package, or the Windows program as an
# installer and a zip. The package's names and texts are the same for both.
if(NOT TARGET sphere)
  return()
endif()

set(CPACK_PACKAGE_NAME sphere)
set(CPACK_PACKAGE_VENDOR "${SPHERE_COPYRIGHT_HOLDER}")
set(CPACK_PACKAGE_CONTACT "Sphere developers <maintainers@users.noreply.c-seed-0158aabb.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# One paragraph for the package, the man page, the AppStream data and the
# Windows readme.
file(READ ${PROJECT_SOURCE_DIR}/resources/description.txt SPHERE_DESCRIPTION)
string(STRIP "${SPHERE_DESCRIPTION}" SPHERE_DESCRIPTION)
set(CPACK_PACKAGE_DESCRIPTION "${SPHERE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The settings reach the generators as written, backslashes and quotes
# included (NSIS's registry paths have both).
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/install_windows.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/install_linux.cmake)
endif()
include(CPack)
