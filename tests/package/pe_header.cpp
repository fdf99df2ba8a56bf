#include "package/pe_header.h"

#include <cstring>
#include <fstream>

namespace package_test {
namespace {

// Where the DOS stub keeps the offset of the PE signature, which the COFF
// header follows: machine (2 bytes), section count (2), time stamp (4),
// symbol table offset (4), symbol count (4), all little-endian.
constexpr std::streamoff kSignatureOffsetAt = 0x3C;
constexpr char kSignature[] = {'P', 'E', '\0', '\0'};

std::uint32_t LittleEndian(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

}  // namespace

std::optional<PeHeader> ReadPeHeader(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char offset[4];
  in.seekg(kSignatureOffsetAt);
  in.read(reinterpret_cast<char*>(offset), sizeof offset);
  unsigned char header[4 + 16];
  in.seekg(LittleEndian(offset, 4));
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (!in || std::memcmp(header, kSignature, sizeof kSignature) != 0) {
    return std::nullopt;
  }
  return PeHeader{static_cast<std::uint16_t>(LittleEndian(header + 4, 2)),
                  LittleEndian(header + 16, 4)};
}

}  // namespace package_test
