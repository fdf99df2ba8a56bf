# The .ico decoder behind the X11 window's _NET_WM_ICON. Included once, from
# wherever first needs it (platform/x11 or tests); later includes are no-ops.
include_guard(GLOBAL)

find_package(ZLIB REQUIRED)

add_library(sphere_icon_file STATIC ${CMAKE_CURRENT_LIST_DIR}/icon_file.cpp)
target_include_directories(sphere_icon_file PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(sphere_icon_file PRIVATE sphere_warnings ZLIB::ZLIB)
