# Writes OUTPUT, a C++ file that hands the library the table of RESOURCES, a
# |-separated list of NAME=path, for platform::EmbeddedResources().
string(REPLACE "|" ";" resources "${RESOURCES}")
set(arrays "")
set(entries "")
set(index 0)
foreach(resource IN LISTS resources)
  string(FIND "${resource}" "=" at)
  string(SUBSTRING "${resource}" 0 ${at} name)
  math(EXPR from "${at} + 1")
  string(SUBSTRING "${resource}" ${from} -1 path)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)"
         "\\1\n" bytes "${bytes}")
  string(APPEND arrays "alignas(8) const std::uint8_t kData${index}[] = {\n${bytes}};\n")
  string(APPEND entries "    {\"${name}\", kData${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Made by embed_resources_script.cmake; do not edit.
#include <cstdint>

#include \"platform/embedded_resources.h\"

namespace {
${arrays}
constexpr platform::EmbeddedResource kTable[] = {
${entries}};

const platform::EmbeddedResourceTable kResources(kTable);

}  // namespace
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
