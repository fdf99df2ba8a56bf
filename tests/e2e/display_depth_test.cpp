// The program on each depth Xvfb offers. 24-bit TrueColor shows the
// picture exactly; 16-bit TrueColor (5-6-5) shows each colour as the
// nearest its channel masks hold; 8-bit PseudoColor shares the default
// colormap, which the picture's 250-odd blues fill, and from then on the
// nearest colour the colormap holds stands in; so it does for every blue
// when another client has taken all the free cells before the Draw.
// DirectColor has a table for each channel, which the program fills with
// even ramps in a colormap of its own: 24-bit shows the picture exactly,
// 16-bit and 8-bit each channel's nearest level, as TrueColor of the same
// bits would. Each picture is read through the colormap the screen shows,
// and its error against the exact one bounded where the display's levels
// are even. On each the program keeps running and the Draw button's
// caption stays legible.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/harness/screen_colours.h"
#include "e2e/harness/wait.h"

namespace e2e {
namespace {

constexpr platform::TColor kCoverColour = platform::RGBToColor(0, 0, 0);
// The caption, clear of the border and the focus ring, must have at least
// this many pixels that stand out from the face.
constexpr int kMinCaptionPixels = 40;
constexpr int kCaptionInset = 5;

bool PureBlue(platform::TColor c) {
  return platform::SplitColor(c).r == 0 && platform::SplitColor(c).g == 0;
}

// A channel as a TrueColor visual holds it: the level of the mask nearest
// to `value`, read back in 0..255 as XSession::ReadScreen scales it.
int TrueColourChannel(unsigned long mask, int value) {
  const auto top = static_cast<long>(mask >> std::countr_zero(mask));
  // Level / top against value / 255, compared across.
  const auto off = [&](long level) {
    return std::labs(level * 255 - value * top);
  };
  long best = 0;
  for (long level = 1; level <= top; ++level) {
    if (off(level) < off(best)) best = level;
  }
  return static_cast<int>((best * 255 + top / 2) / top);
}

std::int64_t Distance(const XColor& cell, platform::TColor c) {
  const auto d = [](unsigned short held, int wanted) {
    const std::int64_t difference = std::int64_t{held} - wanted * 257;
    return difference * difference;
  };
  return d(cell.red, platform::SplitColor(c).r) +
         d(cell.green, platform::SplitColor(c).g) +
         d(cell.blue, platform::SplitColor(c).b);
}

std::string Channels(platform::TColor c) {
  return "(" + std::to_string(platform::SplitColor(c).r) + ", " +
         std::to_string(platform::SplitColor(c).g) + ", " +
         std::to_string(platform::SplitColor(c).b) + ")";
}

// A colour as ReadScreen reads a colormap cell back.
platform::TColor ColourOf(const XColor& cell) {
  return platform::RGBToColor(static_cast<std::uint8_t>(cell.red >> 8),
                              static_cast<std::uint8_t>(cell.green >> 8),
                              static_cast<std::uint8_t>(cell.blue >> 8));
}

struct Showing {
  std::set<platform::TColor> colours;
  bool exact = true;  // the wanted colour itself
};

// For each wanted colour, what the screen may rightly show, as ReadScreen
// reads it: on TrueColor the one nearest colour the masks hold; on a
// colormap each of the cells nearest to it (several when they tie).
class Showable {
 public:
  explicit Showable(ScreenColours screen) : screen_(std::move(screen)) {}

  bool Colormapped() const { return !screen_.true_colour; }
  // Any pure blue (black included) at all: a colormap may hold none.
  bool HasPureBlue() const {
    if (screen_.true_colour) return true;
    if (screen_.direct_colour) {
      return DirectNearest(screen_.red_mask, &XColor::red, 0).contains(0) &&
             DirectNearest(screen_.green_mask, &XColor::green, 0).contains(0);
    }
    return std::any_of(screen_.cells.begin(), screen_.cells.end(),
                       [](const XColor& c) { return PureBlue(ColourOf(c)); });
  }

  const Showing& For(platform::TColor wanted) {
    auto [known, added] = cache_.try_emplace(wanted);
    if (added) known->second = Work(wanted);
    return known->second;
  }

 private:
  Showing Work(platform::TColor wanted) const {
    if (screen_.true_colour) {
      const auto channel = [](unsigned long mask, int value) {
        return static_cast<std::uint8_t>(TrueColourChannel(mask, value));
      };
      return {{platform::RGBToColor(
          channel(screen_.red_mask, platform::SplitColor(wanted).r),
          channel(screen_.green_mask, platform::SplitColor(wanted).g),
          channel(screen_.blue_mask, platform::SplitColor(wanted).b))}};
    }
    if (screen_.direct_colour) return DirectShowing(wanted);
    std::int64_t nearest = INT64_MAX;
    for (const XColor& cell : screen_.cells) {
      nearest = std::min(nearest, Distance(cell, wanted));
    }
    Showing showing{{}, nearest == 0};
    for (const XColor& cell : screen_.cells) {
      if (Distance(cell, wanted) == nearest) {
        showing.colours.insert(ColourOf(cell));
      }
    }
    return showing;
  }

  // Of one channel's table on DirectColor, the values (as ReadScreen reads
  // them) of the entries nearest to `value`; many entries may hold one.
  std::set<std::uint8_t> DirectNearest(unsigned long mask,
                                       unsigned short XColor::*channel,
                                       int value) const {
    const auto entries = std::min<std::size_t>(
        screen_.cells.size(), (mask >> std::countr_zero(mask)) + 1);
    const auto off = [&](std::size_t i) {
      return std::labs(long{screen_.cells[i].*channel} - value * 257L);
    };
    long nearest = LONG_MAX;
    for (std::size_t i = 0; i < entries; ++i)
      nearest = std::min(nearest, off(i));
    std::set<std::uint8_t> values;
    for (std::size_t i = 0; i < entries; ++i) {
      if (off(i) == nearest) {
        values.insert(
            static_cast<std::uint8_t>(screen_.cells[i].*channel >> 8));
      }
    }
    return values;
  }

  // On DirectColor the nearest entry of each channel's table.
  Showing DirectShowing(platform::TColor wanted) const {
    const platform::Rgb rgb = platform::SplitColor(wanted);
    Showing showing;
    for (const auto r : DirectNearest(screen_.red_mask, &XColor::red, rgb.r)) {
      for (const auto g :
           DirectNearest(screen_.green_mask, &XColor::green, rgb.g)) {
        for (const auto b :
             DirectNearest(screen_.blue_mask, &XColor::blue, rgb.b)) {
          showing.colours.insert(platform::RGBToColor(r, g, b));
        }
      }
    }
    showing.exact = showing.colours.contains(wanted);
    return showing;
  }

  ScreenColours screen_;
  std::map<platform::TColor, Showing> cache_;
};

// How far a pixel shown is off the one wanted: the largest difference of a
// channel.
int Error(platform::TColor shown, platform::TColor wanted) {
  const platform::Rgb a = platform::SplitColor(shown);
  const platform::Rgb b = platform::SplitColor(wanted);
  return std::max(
      {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Empty when each pixel shown is one the screen may rightly show for the
// one wanted there, and is pure blue where a pure blue is wanted and the
// screen has any (or, unless `any_blue`, the nearest colours include one);
// else how many are not, and the first. Where the program spreads its
// colormap cells over the colours, a cell standing for several, a colour
// within `spread` of the one wanted is right as well (-1: none is).
std::string Mismatches(const Image& shown, const Image& wanted,
                       Showable& showable, bool any_blue, int spread) {
  const bool has_blue = showable.HasPureBlue();
  int wrong = 0, tinted = 0;
  std::string first;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const platform::TColor want = wanted.At(x, y), got = shown.At(x, y);
      const std::set<platform::TColor>& may = showable.For(want).colours;
      const bool right =
          may.contains(got) || (spread >= 0 && Error(got, want) <= spread);
      const bool blue =
          PureBlue(got) || !PureBlue(want) ||
          !(any_blue ? has_blue
                     : std::any_of(may.begin(), may.end(), PureBlue));
      wrong += !right;
      tinted += !blue;
      if ((!right || !blue) && first.empty()) {
        first = " first at (" + std::to_string(x) + ", " + std::to_string(y) +
                "): shown " + Channels(got) + ", wanted " + Channels(want);
      }
    }
  }
  if (wrong == 0 && tinted == 0) return {};
  return std::to_string(wrong) + " pixels not the nearest colour, " +
         std::to_string(tinted) + " not pure blue;" + first;
}

// The pixels inside the button, clear of its border and focus ring, whose
// brightness differs from the face's (the commonest colour there) by at
// least half the range.
int CaptionPixels(const Image& button) {
  const auto luma = [](platform::TColor c) {
    return (299 * platform::SplitColor(c).r + 587 * platform::SplitColor(c).g +
            114 * platform::SplitColor(c).b) /
           1000;
  };
  std::map<platform::TColor, int> counts;
  for (const platform::TColor c : button.pixels) ++counts[c];
  const platform::TColor face =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
        return a.second < b.second;
      })->first;
  int caption = 0;
  for (int y = kCaptionInset; y < button.height - kCaptionInset; ++y) {
    for (int x = kCaptionInset; x < button.width - kCaptionInset; ++x) {
      caption += std::abs(luma(button.At(x, y)) - luma(face)) >= 128;
    }
  }
  return caption;
}

// Another client that takes every free cell of the default colormap and
// holds them while it lives.
class ColormapHog {
 public:
  explicit ColormapHog(const std::string& display_name)
      : display_(XOpenDisplay(display_name.c_str())) {
    if (!display_) throw std::runtime_error("cannot open " + display_name);
    const Colormap map = DefaultColormap(display_, DefaultScreen(display_));
    unsigned long pixels[256], no_planes[1];
    for (unsigned int n = 256; n > 0; n /= 2) {
      while (XAllocColorCells(display_, map, False, no_planes, 0, pixels, n)) {
      }
    }
    XSync(display_, False);
  }
  ~ColormapHog() { XCloseDisplay(display_); }
  ColormapHog(const ColormapHog&) = delete;
  ColormapHog& operator=(const ColormapHog&) = delete;

 private:
  Display* display_;
};

struct DepthCase {
  const char* name;
  int depth;
  // Every free cell taken before the Draw. The colormap then holds few
  // blues, and the nearest colour to some dark ones is a grey of Xvfb's:
  // only where the nearest include a pure blue must the picture show one.
  bool full_colormap;
  // DirectColor instead of the depth's usual visual: a table of its own for
  // each channel, which fills once that channel has taken as many values
  // as its bits can index.
  bool direct_colour;
  // The picture exactly as drawn, which 8 bits a channel can show.
  bool exact;
  // The most any channel of a pixel shown may be off the exact picture's:
  // half a step of the display's levels where they are even; on
  // PseudoColor with free cells, where the program spreads those it gets
  // over the colours, what that spreading promises; -1 where the colormap,
  // shared, promises nothing.
  int max_error;
  // That spreading: a pixel may show a colour within max_error of the one
  // wanted in place of the nearest the colormap holds.
  bool spread = false;
};

// PseudoColor, the default colormap's free cells spread over the
// picture's 257 colours: within 8 of each.
constexpr DepthCase kDepth8{"Depth8", 8, false, false, false, 8, true};

// How far each pixel shown is off the one wanted, least first.
std::vector<int> Errors(const Image& shown, const Image& wanted) {
  std::vector<int> errors;
  for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
    errors.push_back(Error(shown.pixels[i], wanted.pixels[i]));
  }
  std::sort(errors.begin(), errors.end());
  return errors;
}

class DisplayDepthTest : public ProgramCaseTest<DepthCase> {
 protected:
  SphereOptions Options() const override {
    SphereOptions options;
    options.server.depth = TestCase().depth;
    if (TestCase().direct_colour) options.server.visual_class = DirectColor;
    return options;
  }

  // The colormap changes while the program draws, so each look reads it
  // afresh; the look must hold again once the program has caught up.
  std::string WaitForNearestPicture() {
    std::string mismatches;
    const auto shown = [&] {
      Showable showable(ReadScreenColours(sphere().server.DisplayName()));
      mismatches = Mismatches(sphere().ReadDrawingArea(), DrawnPicture(),
                              showable, !TestCase().full_colormap,
                              TestCase().spread ? TestCase().max_error : -1);
      return mismatches.empty();
    };
    WaitUntil([&] { return shown() && (sphere().CatchUp(), shown()); },
              kDrawTimeout);
    return mismatches;
  }

  Rect Button() {
    const Rect client = sphere().Client();
    return {client.x + kDrawButton.x, client.y + kDrawButton.y,
            kDrawButton.width, kDrawButton.height};
  }
};

TEST_P(DisplayDepthTest, ShowsTheNearestPictureAndALegibleButton) {
  std::optional<ColormapHog> hog;
  if (TestCase().full_colormap) {
    // Once the program has its own colours: the window and button shown.
    ASSERT_EQ(sphere().WaitForDrawingArea(
                  Image(kDrawingArea.width, kDrawingArea.height, kBackground)),
              "");
    hog.emplace(sphere().server.DisplayName());
  }
  sphere().ClickDraw();
  EXPECT_EQ(WaitForNearestPicture(), "");
  if (TestCase().exact) {
    EXPECT_EQ(Differences(sphere().ReadDrawingArea(), DrawnPicture()), "");
  }
  // The error's spread over the picture's pixels, and its bound.
  const std::vector<int> errors =
      Errors(sphere().ReadDrawingArea(), DrawnPicture());
  RecordProperty("error_median", errors[errors.size() / 2]);
  RecordProperty("error_90th_percentile", errors[errors.size() * 9 / 10]);
  RecordProperty("error_max", errors.back());
  if (TestCase().max_error >= 0) {
    EXPECT_LE(errors.back(), TestCase().max_error);
  }

  // How many of the picture's colours a colormap came to hold as they are.
  Showable showable(ReadScreenColours(sphere().server.DisplayName()));
  if (showable.Colormapped()) {
    const std::set<platform::TColor> colours(DrawnPicture().pixels.begin(),
                                             DrawnPicture().pixels.end());
    const auto exact =
        std::count_if(colours.begin(), colours.end(),
                      [&](auto c) { return showable.For(c).exact; });
    RecordProperty("picture_colours", static_cast<int>(colours.size()));
    RecordProperty("held_exactly", static_cast<int>(exact));
  }

  // The button paints itself again, the colormap now as full as it gets.
  sphere().x.Destroy(sphere().x.Cover(Button(), kCoverColour));
  int caption = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        caption = CaptionPixels(sphere().ReadScreen(Button()));
        return caption >= kMinCaptionPixels;
      },
      kDrawTimeout))
      << caption << " caption pixels";
  RecordProperty("caption_pixels", caption);
  EXPECT_TRUE(sphere().process.Running());
  EXPECT_EQ(sphere().process.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Displays, DisplayDepthTest,
    testing::Combine(
        testing::Values(kLinuxProgram, kArm64Program),
        // 5 bits of blue at depth 16 hold every value within 4 (255 / 31
        // / 2), 2 bits at depth 8 within 42.
        testing::Values(
            DepthCase{"Depth24", 24, false, false, true, 0},
            DepthCase{"Depth16", 16, false, false, false, 4}, kDepth8,
            DepthCase{"Depth8FullColormap", 8, true, false, false, -1},
            DepthCase{"DirectColor24", 24, false, true, true, 0},
            DepthCase{"DirectColor16", 16, false, true, false, 4},
            DepthCase{"DirectColor8", 8, false, true, false, 42})),
    ProgramCaseName());

// Over a link with 20 ms each way, on PseudoColor. The first Draw takes
// some 185 colour cells, in blocks each asked for ahead, as the one before
// is taken into use; and the colormap, once full, is read together with the
// block that found it so. It waits on at most one round trip more than a
// later Draw: Xlib syncs now and then to keep its request numbers apart,
// which may fall one more time in either. Counted by the relay, not timed:
// a Draw's time on a busy machine says little.
class SlowLinkDepthTest : public DisplayDepthTest {
 protected:
  static constexpr std::chrono::milliseconds kDelay{20};
  static constexpr long kExtraRoundTrips = 1;

  SphereOptions Options() const override {
    SphereOptions options = DisplayDepthTest::Options();
    options.relay = RelayOptions{.delay = kDelay};
    return options;
  }

  // The round trips of one Draw, from the click to the picture, and its
  // time, which is recorded.
  long RoundTripsOfADraw(const char* which) {
    const Image empty(kDrawingArea.width, kDrawingArea.height, kBackground);
    EXPECT_EQ(sphere().WaitForDrawingArea(empty), "") << "before " << which;
    const long before = sphere().relay->RoundTrips();
    const auto start = std::chrono::steady_clock::now();
    sphere().ClickDraw();
    EXPECT_EQ(WaitForNearestPicture(), "") << which;
    RecordProperty(std::string(which) + "_draw_ms",
                   static_cast<int>((std::chrono::steady_clock::now() - start) /
                                    std::chrono::milliseconds(1)));
    return sphere().relay->RoundTrips() - before;
  }
};

TEST_P(SlowLinkDepthTest, TheFirstDrawWaitsOnAtMostOneRoundTripMore) {
  const long first = RoundTripsOfADraw("first");
  // What the Draw showed goes; the next Draw has every colour already.
  sphere().x.Destroy(sphere().x.Cover(sphere().DrawingArea(), kCoverColour));
  const long later = RoundTripsOfADraw("later");
  EXPECT_LE(first, later + kExtraRoundTrips)
      << "round trips of the first Draw, against a later one's";
  RecordProperty("first_draw_round_trips", static_cast<int>(first));
  RecordProperty("later_draw_round_trips", static_cast<int>(later));
}

INSTANTIATE_TEST_SUITE_P(SlowLinks, SlowLinkDepthTest,
                         testing::Combine(testing::Values(kLinuxProgram,
                                                          kArm64Program),
                                          testing::Values(kDepth8)),
                         ProgramCaseName());

}  // namespace
}  // namespace e2e
