// The parts of the X11 widget set that need no X server: colour to pixel
// conversion and the application icon's property.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "drawing.h"
#include "icon.h"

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

// Xvfb's 8-bit DirectColor: 3 bits of red, 3 of green, 2 of blue.
constexpr ChannelMasks kDirect332{0x07, 0x38, 0xC0};

TEST(DirectColorProbe, IndexesEveryChannelThatHasTheEntry) {
  EXPECT_EQ(platform::x11::DirectColorProbe(kDirect332, 0), 0x00u);
  EXPECT_EQ(platform::x11::DirectColorProbe(kDirect332, 3), 0xDBu);
  // Blue's table has 4 entries; green's and red's go on to 7.
  EXPECT_EQ(platform::x11::DirectColorProbe(kDirect332, 4), 0x24u);
  EXPECT_EQ(platform::x11::DirectColorProbe(kDirect332, 7), 0x3Fu);
  EXPECT_EQ(platform::x11::DirectColorProbe(kRgb565, 31), 0xFBFFu);
  EXPECT_EQ(platform::x11::DirectColorProbe(kRgb565, 63), 0x07E0u);
}

TEST(IconProperty, LaysOutEachImageAsWidthHeightPixels) {
  const std::vector<platform::drawn::IconImage> images = {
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
  std::vector<platform::drawn::IconImage> images;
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
