# Windows with mingw-w64: SPHERE_MINGW_ARCH is i686 (32-bit, the default)
# or x86_64 (64-bit). The posix thread model gives std::thread
# and std::mutex; its winpthreads is linked in statically like the C and C++
# runtimes, so the programs need no DLLs beyond Windows' own.
set(SPHERE_MINGW_ARCH i686 CACHE STRING "i686 or x86_64")
# The compiler checks read this file again, in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SPHERE_MINGW_ARCH)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${SPHERE_MINGW_ARCH})

set(CMAKE_C_COMPILER ${SPHERE_MINGW_ARCH}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${SPHERE_MINGW_ARCH}-w64-mingw32-g++-posix)

set(CMAKE_FIND_ROOT_PATH /usr/${SPHERE_MINGW_ARCH}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests, and test discovery, run the programs under Wine of the same width
# in a Wine prefix of this build directory's own.
set(_sphere_wine win32)
if(SPHERE_MINGW_ARCH STREQUAL "x86_64")
  set(_sphere_wine win64)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${_sphere_wine};${CMAKE_BINARY_DIR}/wine-prefix")
