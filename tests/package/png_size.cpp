/*
 * Takes a picture's size from the first 24 bytes of its file: 16 fixed bytes to compare, then two
 * 4-byte numbers, with no pixel data decoded.
 */
#include "package/png_size.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace package_test {
namespace {

// The signature, then the first chunk: its length (13), its type, then the
// width and the height, big-endian.
constexpr unsigned char kSignature[] = {0x89, 'P',  'N',  'G',
                                        '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kIhdrStart[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};

unsigned BigEndian(const unsigned char* bytes) {
  // Widened before the shift, as a top byte of 0x80 or more would overflow a signed int. Bytes 0,
  // 0, 1, 0 give 256.
  return static_cast<unsigned>(bytes[0]) << 24 | bytes[1] << 16 |
         bytes[2] << 8 | bytes[3];
}

}  // namespace

std::optional<Size> PngSize(const std::filesystem::path& file) {
  std::array<unsigned char, 24> header{};
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(header.data()), header.size());
  // A file that cannot be opened gives a count of 0 and ends here too.
  if (in.gcount() != static_cast<std::streamsize>(header.size()) ||
      std::memcmp(header.data(), kSignature, sizeof kSignature) != 0 ||
      std::memcmp(header.data() + 8, kIhdrStart, sizeof kIhdrStart) != 0) {
    return std::nullopt;
  }
  return Size{BigEndian(&header[16]), BigEndian(&header[20])};
}

}  // namespace package_test
