// The Draw command on the screen: what it paints, what starts it, and what
// is left of the picture once it is covered and shown again.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

using DrawTest = ProgramTest;

TEST_P(DrawTest, ClickPaintsTheRenderedPicturePixelForPixel) {
  sphere().ClickDraw();
  ASSERT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
  // DrawnArea comes from the harness's own picture code, so the match above cannot tell when that
  // code and the program change alike. The literal figures here can: they are measured on the
  // pixels read back, against the background SetUp found.
  EXPECT_EQ(FiguresOf(sphere().ReadDrawingArea(), Background()),
            (Figures{131643, 11850, 394, 116, 46, 454, 48, 456}));
}

INSTANTIATE_TEST_SUITE_P(Programs, DrawTest, EveryProgram(), ProgramCaseName());

struct KeyCase {
  const char* name;
  unsigned long keysym;
  // The focus first goes to another window and comes back: the form must
  // hand it on to the button again.
  bool refocused;
};

using DrawKeyTest = ProgramCaseTest<KeyCase>;

TEST_P(DrawKeyTest, OnTheFocusedButtonDraws) {
  if (TestCase().refocused) {
    ASSERT_NO_THROW(sphere().FocusElsewhereAndBack());
  }
  // Nothing is clicked or focused first in the plain cases, so they also rest on the Draw button
  // having the focus once the form is up.
  sphere().x.PressKey(TestCase().keysym);
  EXPECT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
}

// Five programs by three keys make fifteen tests, named by program and case, for example
// Linux_Space or UnderWine64_SpaceAfterTheFocusCameBack.
INSTANTIATE_TEST_SUITE_P(
    Keys, DrawKeyTest,
    testing::Combine(EveryProgram(),
                     testing::Values(KeyCase{"Space", XK_space, false},
                                     KeyCase{"Return", XK_Return, false},
                                     KeyCase{"SpaceAfterTheFocusCameBack",
                                             XK_space, true})),
    ProgramCaseName());

struct CoverCase {
  const char* name;
  Rect cover;  // in client coordinates
  friend void PrintTo(const CoverCase& c, std::ostream* out) {
    *out << c.cover.width << " x " << c.cover.height << " at " << c.cover.x
         << ", " << c.cover.y;
  }
};

// Program() stays at SphereTest's default, the Linux program on X11, for which SetUp leaves the
// background at kBackground; the expected images can therefore use that constant.
class CoveredPictureTest : public SphereTest,
                           public testing::WithParamInterface<CoverCase> {};

TEST_P(CoveredPictureTest, ShowsTheBackgroundWhereExposedUntilDrawnAgain) {
  constexpr platform::TColor kCoverColour = platform::RGBToColor(255, 0, 255);
  sphere().ClickDraw();
  ASSERT_EQ(sphere().WaitForDrawingArea(DrawnPicture()), "");

  const Rect client = sphere().Client();
  const Rect cover = GetParam().cover;
  // The covered part, in drawing area coordinates.
  const Rect hidden =
      Intersect({cover.x - kDrawingArea.x, cover.y - kDrawingArea.y,
                 cover.width, cover.height},
                {0, 0, kDrawingArea.width, kDrawingArea.height});
  Image covered = DrawnPicture();
  // Only the clipped rectangle is filled, since a cover may reach outside: OverTheWindowsLeftEdge
  // begins 40 pixels left of the client area.
  Fill(covered, hidden, kCoverColour);
  // Cover takes screen coordinates. With the client area at 366, 133, InsideThePicture puts the
  // window at 516, 283.
  const Window window = sphere().x.Cover(
      {client.x + cover.x, client.y + cover.y, cover.width, cover.height},
      kCoverColour);
  // Seeing the cover first proves that the picture was really hidden before the window goes away.
  ASSERT_EQ(sphere().WaitForDrawingArea(covered), "") << "while covered";
  sphere().x.Destroy(window);

  Image exposed = DrawnPicture();
  // Only what was hidden turns to background; the picture around it must have stayed.
  Fill(exposed, hidden, kBackground);
  EXPECT_EQ(sphere().WaitForDrawingArea(exposed), "") << "once exposed";

  sphere().ClickDraw();
  EXPECT_EQ(sphere().WaitForDrawingArea(DrawnPicture()), "") << "drawn again";
}

INSTANTIATE_TEST_SUITE_P(
    Covers, CoveredPictureTest,
    testing::Values(CoverCase{"InsideThePicture", {150, 150, 200, 120}},
                    CoverCase{"OverTheWindowsLeftEdge", {-40, 60, 140, 200}},
                    CoverCase{"OverTheButtonAndThePicturesRight",
                              {400, 0, 260, 140}}),
    [](const auto& info) { return std::string(info.param.name); });

// At depths below 24 the screen holds each colour as nearly as the visual
// lets it.
class DepthTest : public SphereTest, public testing::WithParamInterface<int> {
 protected:
  // SetUp asks for this before it starts the program, so the server already has the depth when the
  // form appears.
  SphereOptions Options() const override {
    return {.server = {.depth = GetParam()}};
  }
};

TEST_P(DepthTest, ShowsTheBackgroundThenThePicture) {
  const int tolerance = sphere().x.ColourTolerance();
  EXPECT_EQ(sphere().WaitForDrawingArea(
                Image(kDrawingArea.width, kDrawingArea.height, kBackground),
                tolerance),
            "");
  sphere().ClickDraw();
  EXPECT_EQ(sphere().WaitForDrawingArea(DrawnPicture(), tolerance), "");
}

INSTANTIATE_TEST_SUITE_P(Depths, DepthTest, testing::Values(16, 8),
                         [](const auto& info) {
                           return "Depth" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace e2e
