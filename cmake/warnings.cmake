# Every target of ours gets the same strict warnings; CI makes them errors.
add_library(sphere_warnings INTERFACE)
target_compile_options(sphere_warnings INTERFACE -Wall -Wextra -Wpedantic
                       $<$<BOOL:${SPHERE_WERROR}>:-Werror>)
