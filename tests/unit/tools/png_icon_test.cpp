// The build's icon tools: the PNG decoder, and icon_pixels, which turns
// each committed PNG into the image the X11 program carries.
#include "png_icon.h"

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tool_test.h"

namespace {

using tool_test::Bytes;
using tool_test::ExpectOneLine;
using tool_test::ReadFile;

// Checks the PNG decoder in process and the icon_pixels program as a separate run. The committed
// icons serve as good input, read afresh by size. Solid PNGs made with libpng and damaged copies
// of real files cover refusals and odd input. For the program, the expected bytes are built from
// the decoder's own result, so those tests show that the two agree, while the DecodePng tests pin
// what the decoded pixels hold.
const std::filesystem::path kIcons = SPHERE_ICONS_DIR;

Bytes IconPng(int size) {
  return ReadFile(kIcons / ("sphere-" + std::to_string(size) + ".png"));
}

// These four unpack a pixel laid out as 0xAARRGGBB: 0x80112233 gives alpha 0x80, red 0x11, green
// 0x22 and blue 0x33.
std::uint32_t Alpha(std::uint32_t argb) { return argb >> 24; }
std::uint32_t Red(std::uint32_t argb) { return (argb >> 16) & 0xFF; }
std::uint32_t Green(std::uint32_t argb) { return (argb >> 8) & 0xFF; }
std::uint32_t Blue(std::uint32_t argb) { return argb & 0xFF; }

TEST(DecodePng, GivesEachIconImageAsALitBlueDiscOnTransparency) {
  for (const int n : {256, 128, 64, 48, 32, 16}) {
    SCOPED_TRACE(n);
    const icon_tools::IconImage image = icon_tools::DecodePng(IconPng(n));
    ASSERT_EQ(image.width, n);
    ASSERT_EQ(image.height, n);
    ASSERT_EQ(image.argb.size(), static_cast<std::size_t>(n) * n);
    const auto at = [&](int x, int y) {
      return image.argb[static_cast<std::size_t>(y) * n + x];
    };
    // With an even n this is the pixel just right of and below the true middle: 8 of 0 to 15 for n
    // = 16.
    const int c = n / 2;
    EXPECT_EQ(Alpha(at(0, 0)), 0u);
    EXPECT_EQ(Alpha(at(n - 1, 0)), 0u);
    EXPECT_EQ(Alpha(at(0, n - 1)), 0u);
    EXPECT_EQ(Alpha(at(n - 1, n - 1)), 0u);
    EXPECT_EQ(Alpha(at(c, c)), 255u);
    // The disc touches all four sides of its square.
    EXPECT_GT(Alpha(at(c, 0)), 0u);
    EXPECT_GT(Alpha(at(0, c)), 0u);
    EXPECT_GT(Alpha(at(c, n - 1)), 0u);
    EXPECT_GT(Alpha(at(n - 1, c)), 0u);

    std::uint64_t blue = 0, other = 0;
    std::uint32_t brightest = 0;
    int bright_x = 0, bright_y = 0;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const std::uint32_t px = at(x, y);
        // Colour stored under full transparency is not seen, so it must not count towards the
        // sums.
        if (Alpha(px) == 0) continue;
        blue += Blue(px);
        other += Red(px) + Green(px);
        // Only opaque pixels compete, which keeps the part-transparent rim out. The strict
        // comparison keeps the first of equal maxima in row order.
        if (Alpha(px) == 255 && Blue(px) > brightest) {
          brightest = Blue(px);
          bright_x = x;
          bright_y = y;
        }
      }
    }
    EXPECT_GT(blue, 0u);
    EXPECT_EQ(other, 0u) << "pure blue shades only";
    // The light stands at +x, +y: the highlight is in the bottom-right
    // quarter, and shading runs from bright to dark.
    EXPECT_GT(brightest, 240u);
    EXPECT_GT(bright_x, c);
    EXPECT_GT(bright_y, c);
    // A fifth of the way in is still inside the disc: for n = 16, (3, 3) lies about 6.4 from the
    // centre at 7.5, within the radius of 8.
    EXPECT_LT(Blue(at(n / 5, n / 5)), Blue(at(c, c)));
  }
}

// A PNG of that size in one colour, as libpng writes it.
Bytes SolidPng(int width, int height) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA;
  // PNG_IMAGE_SIZE works from the width, height and format, so those are set first. Filling every
  // byte, alpha included, makes each pixel 0x80808080 whatever the channel order.
  const std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png), 0x80);
  png_alloc_size_t size = 0;
  // With no buffer libpng only reports the size needed; the second call does the writing.
  EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(),
                                        0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0,
                                        pixels.data(), 0, nullptr));
  return out;
}

// Only std::runtime_error is caught: any other exception escapes and fails the calling test.
void ExpectOneLineError(const Bytes& file, const std::string& what) {
  try {
    icon_tools::DecodePng(file);
    ADD_FAILURE() << "no error for " << what;
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_TRUE(message.starts_with("PNG: ")) << what << ": " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << what << ": " << message;
  }
}

TEST(DecodePng, RefusesWhatIsNoIconWithOneLine) {
  const Bytes good = IconPng(16);
  ExpectOneLineError({}, "no bytes");
  ExpectOneLineError(Bytes(good.begin(), good.begin() + 8),
                     "the signature only");
  // The closing IEND chunk takes 12 bytes, so this cut also removes 28 bytes before it.
  ExpectOneLineError(Bytes(good.begin(), good.end() - 40), "cut short");
  Bytes not_png = good;
  not_png[1] = 'Q';
  ExpectOneLineError(not_png, "a wrong signature");
  ExpectOneLineError(SolidPng(icon_tools::kMaxIconDimension + 1, 1),
                     "too wide");
  // A small image that is not square must still decode. Its colours stay 0x80 beside an alpha of
  // 0x80, so they are not multiplied by alpha, which would give about 0x40.
  EXPECT_EQ(icon_tools::DecodePng(SolidPng(3, 2)).argb,
            std::vector<std::uint32_t>(6, 0x80808080u));
}

// Bit flips anywhere in a real file: each either decodes or throws
// std::runtime_error (run under a sanitizer to see no stray read).
TEST(DecodePng, SurvivesDamageAnywhere) {
  const Bytes good = IconPng(32);
  // The fixed seed, used without a distribution, repeats the same damage on every run and
  // platform.
  std::mt19937 random(7);
  for (int trial = 0; trial < 2000; ++trial) {
    Bytes damaged = good;
    const int flips = 1 + trial % 4;
    for (int i = 0; i < flips; ++i) {
      // Half the flips land in the header chunk, where they matter most.
      const std::size_t at = trial % 2 ? random() % 33 : random() % good.size();
      // Two flips may hit the same bit and cancel out; the file then simply decodes, which the
      // test accepts.
      damaged[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    }
    try {
      icon_tools::DecodePng(damaged);
    } catch (const std::runtime_error&) {
    }
  }
}

// Width, height and pixels, each four bytes, the lowest first.
Bytes LittleEndian(const icon_tools::IconImage& image) {
  std::vector<std::uint32_t> items = {static_cast<std::uint32_t>(image.width),
                                      static_cast<std::uint32_t>(image.height)};
  items.insert(items.end(), image.argb.begin(), image.argb.end());
  Bytes bytes;
  for (const std::uint32_t item : items) {
    for (int shift = 0; shift < 32; shift += 8) {
      // Shifting, rather than copying memory, fixes the order on any host: a width of 16 becomes
      // 10 00 00 00 in hex.
      bytes.push_back(static_cast<std::uint8_t>(item >> shift));
    }
  }
  return bytes;
}

using IconPixelsTool = tool_test::ToolTest;

TEST_F(IconPixelsTool, WritesEachCommittedPngAsWidthHeightAndPixels) {
  for (const int n : {256, 128, 64, 48, 32, 16}) {
    SCOPED_TRACE(n);
    const auto png = kIcons / ("sphere-" + std::to_string(n) + ".png");
    // Each size reuses this path, largest first, so a tail left over from a bigger image would
    // show up in the comparison.
    const auto out = dir_ / "image";
    ASSERT_EQ(Run(SPHERE_ICON_PIXELS,
                  "'" + png.string() + "' '" + out.string() + "'"),
              0)
        << Stderr();
    EXPECT_EQ(Stderr(), "");
    EXPECT_EQ(ReadFile(out), LittleEndian(icon_tools::DecodePng(IconPng(n))));
  }
}

TEST_F(IconPixelsTool, RefusesBadArgumentsAndWhatIsNoPngWithOneLine) {
  const auto text = dir_ / "not.png";
  std::ofstream(text) << "not a picture";
  // A usable output path, so the cases that name it can fail only on their input; the last case
  // pairs a good PNG with a folder as output.
  const auto out = (dir_ / "image").string();
  const struct {
    const char* what;
    std::string args;
  } cases[] = {
      {"no arguments", ""},
      {"one argument", "'" + text.string() + "'"},
      {"no such file",
       "'" + (dir_ / "missing.png").string() + "' '" + out + "'"},
      {"no PNG", "'" + text.string() + "' '" + out + "'"},
      {"an output it cannot write",
       "'" + (kIcons / "sphere-16.png").string() + "' '" + dir_.string() + "'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(SPHERE_ICON_PIXELS, c.args), 1);
    ExpectOneLine(Stderr());
  }
}

}  // namespace
