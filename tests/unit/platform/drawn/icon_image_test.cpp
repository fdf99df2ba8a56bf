// The icon's images as the executable carries them, and what is none.
#include "drawn/icon_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The image as the build makes it: its numbers, little-endian.
Bytes Carried(const std::vector<std::uint32_t>& items) {
  // Shifting takes the lowest byte first whatever the host's own byte order: 2 becomes 02 00 00
  // 00.
  Bytes bytes;
  for (const std::uint32_t item : items) {
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<std::uint8_t>(item >> shift));
    }
  }
  return bytes;
}

TEST(ReadIconImage, TakesWidthHeightAndPixelsLittleEndian) {
  const platform::drawn::IconImage image =
      platform::drawn::ReadIconImage(Carried({2, 1, 0xFF0000FFu, 0x80FFFFFFu}));
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 1);
  EXPECT_EQ(image.argb, (std::vector<std::uint32_t>{0xFF0000FFu, 0x80FFFFFFu}));
}

// Compared with Carried's bytes rather than read back with ReadIconImage, so that the same mistake
// in both directions cannot cancel out.
TEST(IconImageBytes, WritesTheFormReadIconImageTakes) {
  const platform::drawn::IconImage image{2, 1, {0xFF0000FFu, 0x80FFFFFFu}};
  EXPECT_EQ(platform::drawn::IconImageBytes(image),
            Carried({2, 1, 0xFF0000FFu, 0x80FFFFFFu}));
}

// Two sizes and the pixels must fill the data exactly: 1 x 1 takes 12 bytes, so 8 are too few and
// 16 too many. An exception of another type is not caught here and fails the test.
TEST(ReadIconImage, RefusesWhatIsNoImageWithOneLine) {
  const struct {
    const char* what;
    Bytes data;
  } cases[] = {
      {"no bytes", {}},
      {"half a size", Carried({1})},
      {"no pixels", Carried({1, 1})},
      {"a pixel short", Carried({2, 1, 0})},
      {"a pixel over", Carried({1, 1, 0, 0})},
      {"a byte over",
       [] {
         // Carried yields only whole groups of four bytes, so the thirteenth is added by hand.
         Bytes b = Carried({1, 1, 0});
         b.push_back(0);
         return b;
       }()},
      {"no width", Carried({0, 1})},
      {"too tall", Carried({1, platform::drawn::kMaxIconDimension + 1})},
      // Would take more than 2^64 bytes were the size believed.
      {"the largest numbers", Carried({0xFFFFFFFFu, 0xFFFFFFFFu, 0})},
  };
  for (const auto& c : cases) {
    try {
      platform::drawn::ReadIconImage(c.data);
      // Reached only when nothing was thrown; it does not end the test, so the remaining cases
      // still run.
      ADD_FAILURE() << "no error for " << c.what;
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_TRUE(message.starts_with("icon image: "))
          << c.what << ": " << message;
      // A message may be shown or logged as one line, so it must hold no line break.
      EXPECT_EQ(message.find('\n'), std::string::npos) << c.what;
    }
  }
}

}  // namespace
