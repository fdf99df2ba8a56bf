#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>

namespace package_test {

// From a Windows executable's COFF header: the machine it is for, and how
// many entries its symbol table has, none once stripped.
struct PeHeader {
  std::uint16_t machine;
  std::uint32_t symbols;
  bool operator==(const PeHeader&) const = default;
};

inline constexpr std::uint16_t kMachineI386 = 0x14c;
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;

inline void PrintTo(const PeHeader& header, std::ostream* out) {
  *out << "machine 0x" << std::hex << header.machine << std::dec << ", "
       << header.symbols << " symbols";
}

// Nothing for a file that is not a PE executable.
std::optional<PeHeader> ReadPeHeader(const std::filesystem::path& file);

}  // namespace package_test
