// Turns one image of the application icon from its PNG into the form the
// X11 program carries, so that it decodes nothing when it starts: what
// _NET_WM_ICON holds for it, width, height and then each pixel as
// 0xAARRGGBB, rows top-down, each a 32-bit little-endian number.
//
//   icon_pixels IN.png OUT

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawn/icon_image.h"
#include "png_icon.h"

namespace {

std::vector<std::uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot open ") + path);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out.flush())
    throw std::runtime_error(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: icon_pixels IN.png OUT\n");
    return 1;
  }
  try {
    const icon_tools::IconImage image =
        icon_tools::DecodePng(ReadFile(argv[1]));
    WriteFile(argv[2], platform::drawn::IconImageBytes(image));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "icon_pixels: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
