# The licence's copyright line, for every text that states it: the Debian
# copyright file, and the Windows program's and installer's version
# information. SPHERE_COPYRIGHT is "YEAR HOLDER", as the licence has it.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _licence)
if(NOT _licence MATCHES "Copyright \\(c\\) (([0-9]+) ([^\n]+))")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\"")
endif()
set(SPHERE_COPYRIGHT "${CMAKE_MATCH_1}")
set(SPHERE_COPYRIGHT_HOLDER "${CMAKE_MATCH_3}")
