/*
 * Walks the text from lead byte to lead byte, writing one output byte for each.
 */
#include "drawn/latin1.h"

#include <cstdint>

namespace platform::drawn {

std::string ToLatin1(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      continue;
    }
    if ((byte & 0xC0) == 0x80) continue;  // the rest of a character done
    // Zero is no continuation byte, so a character cut off by the end gives '?'.
    const auto next = i + 1 < utf8.size()
                          ? static_cast<unsigned char>(utf8[i + 1])
                          : std::uint8_t{0};
    // These two lead bytes cover U+0080 to U+00FF: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    if ((byte == 0xC2 || byte == 0xC3) && (next & 0xC0) == 0x80) {
      out += static_cast<char>((byte & 0x1F) << 6 | (next & 0x3F));
      ++i;
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace platform::drawn
