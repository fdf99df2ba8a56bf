// The main window as it first shows, its icon, and the window after a
// resize.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/harness/comparison.h"
#include "e2e/harness/wine_support.h"
#include "png_icon.h"

namespace e2e {
namespace {

using WindowTest = ProgramTest;

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_P(WindowTest, ShowsForm1WithItsClientGeometry) {
  ExpectStoredWindow(sphere());
}

TEST_P(WindowTest, ShowsOnlyTheBackgroundAndTheButtonBeforeDraw) {
  EXPECT_EQ(sphere().WaitForDrawingArea(EmptyArea()), "");
  // Still so once the program has handled all it had: the form's
  // background everywhere but on the button, which shows something else.
  EXPECT_EQ(PaintedBackground(sphere().ReadScreen(sphere().Client())),
            Background());
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowTest, EveryProgram(),
                         ProgramCaseName());

// Window managers that read no _NET_WM_ICON (twm, say) show the icon that
// WM_HINTS gives: the 48-pixel image, a pure blue disc on what the mask
// leaves out.
using WindowIconTest = SphereTest;

TEST_F(WindowIconTest, HintsTheDiscAsAPixmapAndAMask) {
  const auto icon = sphere().x.IconFromHints(sphere().form);
  ASSERT_TRUE(icon) << "WM_HINTS names no icon pixmap and mask";
  ASSERT_EQ(icon->image.width, 48);
  ASSERT_EQ(icon->image.height, 48);
  const auto shown = [&](int x, int y) {
    return icon->mask[static_cast<std::size_t>(y) * 48 + x] != 0;
  };
  EXPECT_FALSE(shown(0, 0));
  EXPECT_FALSE(shown(47, 47));
  EXPECT_TRUE(shown(24, 24));
  int lit = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      if (!shown(x, y)) continue;
      const platform::Rgb rgb = platform::SplitColor(icon->image.At(x, y));
      EXPECT_EQ(rgb.r + rgb.g, 0) << "at " << x << ", " << y;
      lit += rgb.b > 200;
    }
  }
  EXPECT_GT(lit, 0) << "no highlight";
}

// Window managers that read _NET_WM_ICON show the committed PNGs, pixel for
// pixel, the largest first: the images the build made of them are what the
// X11 programs carry. (Under Wine the icon comes from the .ico.)
using NetWmIconTest = ProgramTest;

TEST_P(NetWmIconTest, HoldsTheCommittedPngsPixelForPixel) {
  std::vector<std::uint32_t> expected;
  for (const int size : {256, 128, 64, 48, 32, 16}) {
    const icon_tools::IconImage image = icon_tools::DecodePng(
        ReadBytes(std::filesystem::path(SPHERE_ICONS_DIR) /
                  ("sphere-" + std::to_string(size) + ".png")));
    expected.push_back(static_cast<std::uint32_t>(image.width));
    expected.push_back(static_cast<std::uint32_t>(image.height));
    expected.insert(expected.end(), image.argb.begin(), image.argb.end());
  }
  const std::vector<std::uint32_t> shown = sphere().x.NetWmIcon(sphere().form);
  ASSERT_EQ(shown.size(), expected.size());
  const auto differs =
      std::mismatch(shown.begin(), shown.end(), expected.begin());
  EXPECT_TRUE(differs.first == shown.end())
      << "item " << differs.first - shown.begin() << " is " << std::hex
      << *differs.first << ", not " << *differs.second;
}

INSTANTIATE_TEST_SUITE_P(X11Programs, NetWmIconTest,
                         testing::Values(kLinuxProgram, kArm64Program),
                         ProgramCaseName());

struct ResizeCase {
  const char* name;
  int width, height;
  friend void PrintTo(const ResizeCase& c, std::ostream* out) {
    *out << c.width << " x " << c.height;
  }
};

class ResizedWindowTest : public SphereTest,
                          public testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizedWindowTest, KeepsTheDrawingAreaWhereDrawPaintsThePicture) {
  const ResizeCase& c = GetParam();
  sphere().x.Resize(sphere().form, c.width, c.height);
  const Rect client = sphere().Client();
  ASSERT_EQ(client.width, c.width);
  ASSERT_EQ(client.height, c.height);
  EXPECT_EQ(client.x, 366);
  EXPECT_EQ(client.y, 133);

  sphere().ClickDraw();
  // What of the drawing area the client area still holds.
  const Rect visible =
      Intersect(kDrawingArea, {0, 0, client.width, client.height});
  const Image expected =
      Crop(DrawnPicture(), {0, 0, visible.width, visible.height});
  EXPECT_EQ(sphere().WaitForDrawingArea(expected), "");

  // Nothing else moved or grew: outside the controls, only background.
  Image shown = sphere().ReadScreen(client);
  Fill(shown, kDrawingArea, kBackground);
  Fill(shown, kDrawButton, kBackground);
  EXPECT_EQ(Compare(shown, Image(client.width, client.height, kBackground)),
            "");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ResizedWindowTest,
    testing::Values(ResizeCase{"Larger", 900, 700},
                    // Still shows the button, but not all the drawing area.
                    ResizeCase{"Smaller", 640, 400}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
