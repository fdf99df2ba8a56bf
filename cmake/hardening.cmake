# Hardened code generation: position-independent executables, a stack
# protector, fortified libc calls and read-only relocations on Linux;
# address randomisation and no-execute data on Windows. Where a packager's
# flags already choose one of these, theirs stands.
option(SPHERE_HARDEN "Build with hardening flags" ON)
if(NOT SPHERE_HARDEN)
  return()
endif()

string(TOUPPER "${CMAKE_BUILD_TYPE}" _sphere_config)
set(_sphere_cxx_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_sphere_config}}")
set(_sphere_link_flags "${CMAKE_EXE_LINKER_FLAGS}")

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
# Our libraries are static and end up in executables only, where nothing
# can interpose their functions: without this, position-independent code
# may not inline one global function into another.
add_compile_options(-fno-semantic-interposition)

if(NOT _sphere_cxx_flags MATCHES "-f(no-)?stack-protector")
  add_compile_options(-fstack-protector-strong)
  if(WIN32)
    # mingw's stack protector lives in libssp; link it statically.
    add_link_options(-fstack-protector-strong -static)
  endif()
endif()
if(WIN32)
  add_link_options(-Wl,--dynamicbase -Wl,--nxcompat)
else()
  # _FORTIFY_SOURCE needs optimisation; sanitizer builds turn hardening off.
  if(NOT _sphere_cxx_flags MATCHES "_FORTIFY_SOURCE")
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  if(NOT _sphere_link_flags MATCHES "relro")
    add_link_options(-Wl,-z,relro -Wl,-z,now)
  endif()
endif()
