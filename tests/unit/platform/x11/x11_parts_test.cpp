// The parts of the X11 widget set that need no X server: colour to pixel
// conversion, message wrapping, the names it gives the window manager and
// the application icon.

#include <gtest/gtest.h>
#include <png.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawing.h"
#include "error_box.h"
#include "icon.h"
#include "top_level.h"

namespace {

using platform::Rgb;
using platform::x11::ChannelMasks;
using platform::x11::TrueColorPixel;

constexpr ChannelMasks kRgb888{0xFF0000, 0x00FF00, 0x0000FF};
constexpr ChannelMasks kBgr888{0x0000FF, 0x00FF00, 0xFF0000};
constexpr ChannelMasks kRgb565{0xF800, 0x07E0, 0x001F};
constexpr ChannelMasks kRgb555{0x7C00, 0x03E0, 0x001F};
constexpr ChannelMasks kRgb101010{0x3FF00000, 0x000FFC00, 0x000003FF};

TEST(TrueColorPixel, MapsKnownColours) {
  struct Case {
    ChannelMasks masks;
    Rgb colour;
    unsigned long pixel;
  };
  const Case cases[] = {
      {kRgb888, {0x12, 0x34, 0x56}, 0x123456},
      {kBgr888, {0x12, 0x34, 0x56}, 0x563412},
      {kRgb565, {255, 255, 255}, 0xFFFF},
      {kRgb565, {0, 0, 0}, 0},
      // 240 is 29.18 of 31 red levels; 5 of blue is 0.61, which rounds up
      // where truncation would give 0; 252 is 30.6, so 31, not 30.
      {kRgb565, {240, 0, 5}, 29u << 11 | 1},
      {kRgb565, {0, 0, 252}, 31},
      {kRgb565, {0, 3, 0}, 1u << 5},  // 0.74 of a 6-bit level
      {kRgb555, {255, 128, 0}, 31u << 10 | 16u << 5},
      {kRgb101010, {255, 128, 0}, 1023ul << 20 | 514ul << 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrueColorPixel(c.masks, c.colour), c.pixel)
        << "colour " << int{c.colour.r} << "," << int{c.colour.g} << ","
        << int{c.colour.b} << " masks " << std::hex << c.masks.red << " "
        << c.masks.green << " " << c.masks.blue;
  }
}

TEST(TrueColorPixel, GivesEveryValueItsNearestLevel) {
  for (int bits = 1; bits <= 10; ++bits) {
    const unsigned long top = (1ul << bits) - 1;
    const ChannelMasks masks{0, 0, top << 3};  // off the low bit on purpose
    for (unsigned v = 0; v < 256; ++v) {
      const unsigned long level =
          TrueColorPixel(masks, {0, 0, static_cast<std::uint8_t>(v)}) >> 3;
      ASSERT_LE(level, top);
      const double exact = v * static_cast<double>(top) / 255;
      EXPECT_LE(std::abs(static_cast<double>(level) - exact), 0.5)
          << bits << "-bit channel, value " << v;
    }
  }
}

XColor Cell(unsigned long pixel, unsigned r, unsigned g, unsigned b) {
  XColor cell{};
  cell.pixel = pixel;
  cell.red = static_cast<unsigned short>(r * 257);
  cell.green = static_cast<unsigned short>(g * 257);
  cell.blue = static_cast<unsigned short>(b * 257);
  return cell;
}

TEST(NearestEntry, PicksTheLeastDistantCell) {
  const std::vector<XColor> cells = {
      Cell(0, 0, 0, 0),   Cell(1, 255, 255, 255), Cell(2, 100, 100, 100),
      Cell(3, 0, 0, 128), Cell(4, 0, 0, 255),     Cell(5, 240, 240, 240),
      Cell(6, 0, 0, 255),  // the same colour again: the first one wins
  };
  struct Case {
    Rgb colour;
    unsigned long pixel;
  };
  const Case cases[] = {
      {{0, 0, 200}, 4},      // blue stays blue, though the grey is brighter
      {{0, 0, 190}, 3},      // 62 from 128, 65 from 255
      {{0, 0, 20}, 0},       //
      {{238, 238, 238}, 5},  // the button face
      {{255, 255, 255}, 1},  // exact
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::x11::NearestEntry(cells, c.colour).pixel, c.pixel)
        << int{c.colour.r} << "," << int{c.colour.g} << "," << int{c.colour.b};
  }
}

// One unit of width per character, as a monospaced font would measure.
int Characters(std::string_view text) {
  int count = 0;
  for (const char c : text)
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

TEST(WrapText, BreaksAtNewlinesThenWordsThenCharacters) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"short", 10, {"short"}},
      {"one two three", 7, {"one two", "three"}},
      {"one two three", 8, {"one two", "three"}},
      {"first\nsecond", 40, {"first", "second"}},
      {"dos\r\nline", 40, {"dos", "line"}},
      {"a\n\nb", 40, {"a", "", "b"}},
      {"  many   spaces  ", 40, {"many spaces"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"go abcdefghij", 4, {"go", "abcd", "efgh", "ij"}},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       3,  // four é: never split inside one
       {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
      {"ab", 0, {"a", "b"}},  // narrower than a character: one a line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::x11::WrapText(c.text, c.width, Characters), c.lines)
        << '"' << c.text << "\" at width " << c.width;
  }
}

TEST(ProgramIdentity, DerivesClassAndTitleFromTheFileName) {
  struct Case {
    std::string file, res_class, title;
  };
  const Case cases[] = {
      {"sphere", "Sphere", "sphere"},
      {"sphere.bin", "Sphere.bin", "sphere"},
      {"my.tool.x", "My.tool.x", "my.tool"},
      {".hidden", ".hidden", ".hidden"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::x11::ClassNameOf(c.file), c.res_class) << c.file;
    EXPECT_EQ(platform::x11::TitleOf(c.file), c.title) << c.file;
  }
}

TEST(ProgramIdentity, NamesThisExecutable) {
  EXPECT_EQ(platform::x11::ThisProgram().res_name, "x11_parts_test");
  EXPECT_EQ(platform::x11::ThisProgram().res_class, "X11_parts_test");
  EXPECT_FALSE(platform::x11::ThisProgram().host.empty());
}

TEST(ToLatin1, KeepsWhatLatin1HoldsAndMarksTheRest) {
  struct Case {
    std::string utf8, latin1;
  };
  const Case cases[] = {
      {"Form1", "Form1"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\xFC\xDF"
       "e"},
      {"\xE2\x9C\x93 ok", "? ok"},  // U+2713
      {"\xF0\x9F\x99\x82!", "?!"},  // U+1F642
      {"\xC4\x80", "?"},            // U+0100, just past Latin-1
      {"cut \xC3", "cut ?"},        // a character cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::x11::ToLatin1(c.utf8), c.latin1) << c.utf8;
  }
}

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path.string());
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

Bytes IconPng(int size) {
  return ReadFile(std::filesystem::path(SPHERE_ICONS_DIR) /
                  ("sphere-" + std::to_string(size) + ".png"));
}

std::uint32_t Alpha(std::uint32_t argb) { return argb >> 24; }
std::uint32_t Red(std::uint32_t argb) { return (argb >> 16) & 0xFF; }
std::uint32_t Green(std::uint32_t argb) { return (argb >> 8) & 0xFF; }
std::uint32_t Blue(std::uint32_t argb) { return argb & 0xFF; }

TEST(DecodePng, GivesEachIconImageAsALitBlueDiscOnTransparency) {
  for (const int n : {256, 128, 64, 48, 32, 16}) {
    SCOPED_TRACE(n);
    const platform::x11::IconImage image = platform::x11::DecodePng(IconPng(n));
    ASSERT_EQ(image.width, n);
    ASSERT_EQ(image.height, n);
    ASSERT_EQ(image.argb.size(), static_cast<std::size_t>(n) * n);
    const auto at = [&](int x, int y) {
      return image.argb[static_cast<std::size_t>(y) * n + x];
    };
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
        if (Alpha(px) == 0) continue;
        blue += Blue(px);
        other += Red(px) + Green(px);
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
  const std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png), 0x80);
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(),
                                        0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0,
                                        pixels.data(), 0, nullptr));
  return out;
}

void ExpectOneLineError(const Bytes& file, const std::string& what) {
  try {
    platform::x11::DecodePng(file);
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
  ExpectOneLineError(Bytes(good.begin(), good.end() - 40), "cut short");
  Bytes not_png = good;
  not_png[1] = 'Q';
  ExpectOneLineError(not_png, "a wrong signature");
  ExpectOneLineError(SolidPng(platform::x11::kMaxIconDimension + 1, 1),
                     "too wide");
  EXPECT_EQ(platform::x11::DecodePng(SolidPng(3, 2)).argb,
            std::vector<std::uint32_t>(6, 0x80808080u));
}

// Bit flips anywhere in a real file: each either decodes or throws
// std::runtime_error (run under a sanitizer to see no stray read).
TEST(DecodePng, SurvivesDamageAnywhere) {
  const Bytes good = IconPng(32);
  std::mt19937 random(7);
  for (int trial = 0; trial < 2000; ++trial) {
    Bytes damaged = good;
    const int flips = 1 + trial % 4;
    for (int i = 0; i < flips; ++i) {
      // Half the flips land in the header chunk, where they matter most.
      const std::size_t at = trial % 2 ? random() % 33 : random() % good.size();
      damaged[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    }
    try {
      platform::x11::DecodePng(damaged);
    } catch (const std::runtime_error&) {
    }
  }
}

TEST(IconProperty, LaysOutEachImageAsWidthHeightPixels) {
  const std::vector<platform::x11::IconImage> images = {
      {2, 1, {0xFF0000FFu, 0x80FFFFFFu}},
      {1, 1, {0x00000000u}},
  };
  // Format-32 data is long; ARGB with the top bit set must not turn negative.
  const std::vector<long> expected = {2, 1, 0xFF0000FFl, 0x80FFFFFFl, 1, 1, 0};
  EXPECT_EQ(platform::x11::IconProperty(images), expected);
}

// The application icon's sizes as the property holds them: 89,612 items in
// all, more than a server without BIG-REQUESTS takes in one request.
std::vector<long> IconOfSizes(const std::vector<int>& sizes) {
  std::vector<platform::x11::IconImage> images;
  for (const int size : sizes) {
    images.push_back({size, size,
                      std::vector<std::uint32_t>(
                          static_cast<std::size_t>(size) * size, 0xFF0000FFu)});
  }
  return platform::x11::IconProperty(images);
}

TEST(IconsThatFit, LeavesOutTheLargestImagesFirst) {
  const std::vector<int> all = {256, 128, 64, 48, 32, 16};
  const std::size_t everything = IconOfSizes(all).size();
  // A core request's data, 65,535 units less ChangeProperty's six.
  constexpr std::size_t kCoreLimit = 65529;
  struct Case {
    std::size_t max_items;
    std::vector<int> kept;
  } cases[] = {
      {everything, all},
      {everything - 1, {128, 64, 48, 32, 16}},
      {kCoreLimit, {128, 64, 48, 32, 16}},
      {16384 + 2, {64, 48, 32, 16}},
      {2 + 256, {16}},
      {2 + 255, {}},
      {0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::x11::IconsThatFit(IconOfSizes(all), c.max_items),
              IconOfSizes(c.kept))
        << "within " << c.max_items;
  }
  // Wherever the largest lies, the others keep their order.
  EXPECT_EQ(platform::x11::IconsThatFit(IconOfSizes({16, 256, 32}), 2000),
            IconOfSizes({16, 32}));
}

}  // namespace
