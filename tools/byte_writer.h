#pragma once

#include <cstdint>
#include <vector>

// Appends integers to a byte buffer in the byte orders of PNG (big-endian)
// and of Windows' icon and bitmap headers (little-endian).
namespace byte_writer {

using Bytes = std::vector<std::uint8_t>;

inline void PutBE32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back((v >> shift) & 0xFF);
  }
}
inline void PutLE16(Bytes& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
inline void PutLE32(Bytes& out, std::uint32_t v) {
  PutLE16(out, v & 0xFFFF);
  PutLE16(out, v >> 16);
}

}  // namespace byte_writer
