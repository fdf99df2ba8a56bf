# sphere_embed_resources(<target> <NAME> <file> [<NAME> <file> ...])
# Compiles the files into <target> as the table that
# platform::EmbeddedResources() returns in it. The table is made again
# whenever a file changes. A name may be given more than once.
set(SPHERE_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_resources_script.cmake)

# The application icon "MAINICON" as the X11 widget set takes it: one image
# per size, the largest first, each made from its PNG at build time by
# tools/icon_pixels (the target sphere_icon_images).
set(SPHERE_ICON_IMAGES_DIR ${PROJECT_BINARY_DIR}/icon-images)
set(SPHERE_ICON_RESOURCES)
foreach(size 256 128 64 48 32 16)
  list(APPEND SPHERE_ICON_RESOURCES MAINICON
       ${SPHERE_ICON_IMAGES_DIR}/sphere-${size}.argb)
endforeach()

# The manifest names the machine the Windows programs are built for; the
# version information, the name the program goes by, which its installer
# and Add or Remove Programs entry take too: the 32-bit and the 64-bit
# flavour are two programs, which can be installed side by side.
if(WIN32)
  set(sphere_x86_name "Sphere")
  set(sphere_x64_name "Sphere (64-bit)")
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(SPHERE_MANIFEST_ARCH amd64)
    set(SPHERE_WINDOWS_NAME "${sphere_x64_name}")
    set(SPHERE_WINDOWS_OTHER_NAME "${sphere_x86_name}")
  else()
    set(SPHERE_MANIFEST_ARCH x86)
    set(SPHERE_WINDOWS_NAME "${sphere_x86_name}")
    set(SPHERE_WINDOWS_OTHER_NAME "${sphere_x64_name}")
  endif()
  set(SPHERE_MANIFEST ${PROJECT_BINARY_DIR}/sphere.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/resources/sphere.manifest.in
                 ${SPHERE_MANIFEST} @ONLY)
endif()

function(sphere_embed_resources target)
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "sphere_embed_resources: give NAME file pairs")
  endif()
  set(files)
  set(args)
  while(pairs)
    list(POP_FRONT pairs name file)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${file})
    list(APPEND args "${name}=${file}")
  endwhile()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  string(REPLACE ";" "|" joined "${args}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DRESOURCES=${joined}" -DOUTPUT=${output} -P
            ${SPHERE_EMBED_SCRIPT}
    DEPENDS ${files} ${SPHERE_EMBED_SCRIPT}
    COMMENT "Embedding resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  if(TARGET sphere_icon_images)
    add_dependencies(${target} sphere_icon_images)
  endif()
endfunction()

# sphere_program_resources(<target> [LAYOUT <file>])
# Gives a program what the library looks for: the application icon, the
# manifest on Windows, and the stored layout of TForm1 when given. As a
# resource script on Windows, as the embedded table elsewhere.
function(sphere_program_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LAYOUT" "")
  if(WIN32)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set(lines "MAINICON ICON \"${PROJECT_SOURCE_DIR}/resources/sphere.ico\"\n"
              "1 24 \"${SPHERE_MANIFEST}\"\n")
    if(arg_LAYOUT)
      list(APPEND lines "TFORM1 RCDATA \"${arg_LAYOUT}\"\n")
    endif()
    string(JOIN "" text ${lines})
    file(GENERATE OUTPUT ${rc} CONTENT "${text}")
    enable_language(RC)
    target_sources(${target} PRIVATE ${rc})
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${arg_LAYOUT}
                 ${PROJECT_SOURCE_DIR}/resources/sphere.ico
                 ${SPHERE_MANIFEST})
  elseif(arg_LAYOUT)
    sphere_embed_resources(${target} TFORM1 ${arg_LAYOUT}
                           ${SPHERE_ICON_RESOURCES})
  else()
    sphere_embed_resources(${target} ${SPHERE_ICON_RESOURCES})
  endif()
endfunction()
