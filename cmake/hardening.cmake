# Hardened code generation for every target: position-independent
# executables, a stack protector, fortified libc calls and read-only
# relocations on Linux; address randomisation and no-execute data on Windows.
option(SPHERE_HARDEN "Build with hardening flags" ON)
if(NOT SPHERE_HARDEN)
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong)
if(WIN32)
  add_link_options(-Wl,--dynamicbase -Wl,--nxcompat)
  # mingw's stack protector lives in libssp; link it statically.
  add_link_options(-fstack-protector-strong -static)
else()
  # _FORTIFY_SOURCE needs optimisation; sanitizer builds turn hardening off.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
