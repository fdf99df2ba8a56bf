# Every target of ours gets the same strict warnings; CI makes them errors.
add_library(sphere_warnings INTERFACE)
target_compile_options(sphere_warnings INTERFACE -Wall -Wextra -Wpedantic
                       $<$<BOOL:${SPHERE_WERROR}>:-Werror>)
# GCC 12 warns of overlapping copies inside std::string's operator+ when it
# inlines "literal" + std::string at -O3 (GCC bug 105329, mended in 13):
# never a fault of ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND
   CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(sphere_warnings INTERFACE -Wno-restrict)
endif()
