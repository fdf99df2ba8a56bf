// The Windows program under Wine, driven like the Linux one on a private
// Xvfb. With no window manager there Wine draws no frame, so the X window
// named Form1 is the client area itself.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/wait.h"
#include "tests/e2e/wine/wine_support.h"

namespace e2e {
namespace {

const WineSetup kWine{WINE_RUN, WINE_PREFIX, SPHERE_WINDOWS_EXE};

// Each test starts a fresh Wine on its own display and waits for all of it
// to end again; the tests share the prefix, so ctest runs them one by one.
class WineTest : public SphereTest {
 protected:
  void SetUp() override {
    ASSERT_NO_THROW(PrepareWine(kWine));
    SphereTest::SetUp();
    // Wine paints the form a moment after it maps it.
    std::optional<render::Color> background;
    ASSERT_TRUE(WaitUntil(
        [&] {
          background = PaintedBackground(sphere().x, sphere().form);
          return background.has_value();
        },
        kWindowTimeout))
        << "the form never showed its background with the Draw button on it";
    background_ = *background;
  }

  void TearDown() override {
    SphereTest::TearDown();
    EXPECT_TRUE(WaitForWineToEnd(kWine.prefix))
        << "Wine's processes did not end";
  }

  // The form's background, as Wine's theme has it.
  render::Color Background() const { return background_; }
  Image Empty() const {
    return Image(kDrawingArea.width, kDrawingArea.height, background_);
  }

 private:
  render::Color background_ = 0;
};

using WineWindowTest = WineTest;

TEST_F(WineWindowTest, ShowsForm1WithItsClientGeometry) {
  ExpectStoredWindow(sphere());
}

TEST_F(WineWindowTest, ShowsOnlyTheBackgroundAndTheButtonBeforeDraw) {
  EXPECT_EQ(sphere().WaitForDrawingArea(Empty()), "");
  // Still so once the program has handled all it had: the form's
  // background everywhere but on the button, which shows something else.
  EXPECT_EQ(PaintedBackground(sphere().x, sphere().form), Background());
}

using WineDrawTest = WineTest;

TEST_F(WineDrawTest, ClickPaintsTheRenderedPicturePixelForPixel) {
  sphere().ClickDraw();
  ASSERT_EQ(sphere().WaitForDrawingArea(DrawnPicture(Background())), "");
  EXPECT_EQ(FiguresOf(sphere().ReadDrawingArea(), Background()),
            (Figures{131643, 11850, 394, 116, 46, 454, 48, 456}));
}

struct KeyCase {
  const char* name;
  unsigned long keysym;
  // The focus first goes to another window and comes back: the form must
  // hand it on to the button again.
  bool refocused;
};

class WineDrawKeyTest : public WineTest,
                        public testing::WithParamInterface<KeyCase> {};

TEST_P(WineDrawKeyTest, OnTheFocusedButtonDraws) {
  if (GetParam().refocused) {
    const Rect client = sphere().Client();
    const Window other =
        sphere().x.Cover({client.x + client.width + 10, client.y, 50, 50}, 0);
    sphere().x.Focus(other);
    sphere().x.CatchUp(sphere().form);
    sphere().x.Focus(sphere().form);
    sphere().x.CatchUp(sphere().form);
    sphere().x.Destroy(other);
  }
  sphere().x.PressKey(GetParam().keysym);
  EXPECT_EQ(sphere().WaitForDrawingArea(DrawnPicture(Background())), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WineDrawKeyTest,
    testing::Values(KeyCase{"Space", XK_space, false},
                    KeyCase{"Return", XK_Return, false},
                    KeyCase{"SpaceAfterTheFocusCameBack", XK_space, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct CloseCase {
  const char* name;
  bool draw_first;
};

class WineCloseTest : public WineTest,
                      public testing::WithParamInterface<CloseCase> {};

TEST_P(WineCloseTest, CloseRequestEndsTheProgramWithExitCode0) {
  if (GetParam().draw_first) {
    sphere().ClickDraw();
    ASSERT_EQ(sphere().WaitForDrawingArea(DrawnPicture(Background())), "");
  }
  sphere().x.RequestClose(sphere().form);
  EXPECT_EQ(sphere().process.WaitForExit(kExitTimeout), 0);
  EXPECT_EQ(sphere().process.Stderr(), "");
  EXPECT_EQ(sphere().process.Stdout(), "");
}

INSTANTIATE_TEST_SUITE_P(States, WineCloseTest,
                         testing::Values(CloseCase{"Idle", false},
                                         CloseCase{"AfterDraw", true}),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e
