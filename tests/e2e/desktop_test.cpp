// The program on a desktop with a window manager (openbox), as users run
// it: keys held down, minimising and restoring by every route, and closing
// each of its windows.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "e2e/e2e_support.h"
#include "e2e/harness/comparison.h"
#include "e2e/harness/wait.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Under openbox, with a backdrop that keeps what the windows last showed.
template <typename Base>
class OnADesktop : public Base {
 protected:
  SphereOptions Options() const override {
    return {.server = {.window_manager = true}, .backdrop = true};
  }
};

struct KeyCase {
  const char* name;
  unsigned long keysym;
  bool draws_on_press;  // Return; Space draws once it comes up
  // Through a relay that hides XKB, by which the server marks a repeat's
  // release, and sends each event in a packet of its own: a repeat's press
  // then comes a moment after its release.
  bool without_xkb;
};

class HeldKeyTest : public OnADesktop<ProgramCaseTest<KeyCase>> {
 protected:
  SphereOptions Options() const override {
    SphereOptions options = OnADesktop::Options();
    if (TestCase().without_xkb) {
      options.relay = RelayOptions{.hidden_extensions = {"XKEYBOARD"},
                                   .split_events = true};
    }
    return options;
  }
};

// The server repeats a held key after 660 ms, 25 times a second; a repeat
// taken for a press would draw the picture again, there and then or queued.
// To see it, the drawing area is painted over from outside once the
// picture is there: Return's after its press, while the key is still down
// (Space draws nothing until it comes up), and both after the key came up.
// Each look comes once the program has handled every repeat so far.
TEST_P(HeldKeyTest, DrawsOnceHoweverLongItIsHeld) {
  const KeyCase& c = TestCase();
  constexpr platform::TColor kPaint = platform::RGBToColor(255, 0, 255);
  // Long enough for about 38 repeats: a duration on purpose.
  constexpr auto kHeld = 2200ms;
  const Image painted(kDrawingArea.width, kDrawingArea.height, kPaint);
  const auto paint = [&] { sphere().x.Paint(sphere().DrawingArea(), kPaint); };

  sphere().x.KeyDown(c.keysym);
  if (c.draws_on_press) {
    ASSERT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "") << "the press";
    paint();
  }
  std::this_thread::sleep_for(kHeld);
  sphere().CatchUp();
  EXPECT_EQ(Compare(sphere().ReadDrawingArea(),
                    c.draws_on_press ? painted : EmptyArea()),
            "")
      << "drawn while the key was held";
  sphere().x.KeyUp(c.keysym);
  if (!c.draws_on_press) {
    ASSERT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "") << "the release";
  }

  // Whatever the key left queued done, nothing more is drawn.
  sphere().CatchUp();
  paint();
  sphere().CatchUp();
  EXPECT_EQ(Compare(sphere().ReadDrawingArea(), painted), "")
      << "drawn again after the key came up";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HeldKeyTest,
    testing::Combine(EveryProgram(),
                     testing::Values(KeyCase{"Return", XK_Return, true, false},
                                     KeyCase{"Space", XK_space, false, false})),
    ProgramCaseName());
INSTANTIATE_TEST_SUITE_P(
    KeysWithoutXkb, HeldKeyTest,
    testing::Combine(
        testing::Values(kLinuxProgram, kArm64Program),
        testing::Values(KeyCase{"ReturnWithoutXkb", XK_Return, true, true},
                        KeyCase{"SpaceWithoutXkb", XK_space, false, true})),
    ProgramCaseName());

// Ways to minimise and restore. The Windows programs have an application
// window, the one on the taskbar, besides the form: window managers
// minimise both as one group, and a user may restore either.
enum class Which { kForm, kApplicationWindow };
struct RestoreCase {
  const char* name;
  Which minimised;
  Which restored;
  bool mapped;  // restored by mapping it as well, as some tools do
};

// The window to act on: the form, or the application window, which is
// titled with the program's name.
Window WindowOf(SphereProgram& program, Which which) {
  if (which == Which::kForm) return program.form;
  const std::optional<Window> window =
      program.x.FindWindow("sphere", kWindowTimeout);
  if (!window) throw std::runtime_error("no application window");
  return *window;
}

using RestoreTest = OnADesktop<ProgramCaseTest<RestoreCase>>;

TEST_P(RestoreTest, GivesALiveFormWithTheKeyboard) {
  const RestoreCase& c = TestCase();
  // Both found while they show: a minimised window is not viewable.
  const Window minimised = WindowOf(sphere(), c.minimised);
  const Window restored = WindowOf(sphere(), c.restored);
  sphere().x.Minimise(minimised);
  ASSERT_TRUE(WaitUntil([&] { return !sphere().x.Viewable(sphere().form); },
                        kWindowTimeout))
      << "the form was not minimised";
  // Restored only once the program has handled its minimising: under
  // Wine, a restore that comes while Wine is still minimising the form is
  // undone by it.
  ASSERT_NO_THROW(sphere().CatchUp());
  sphere().x.Activate(restored, c.mapped);
  ASSERT_TRUE(WaitUntil([&] { return sphere().x.Viewable(sphere().form); },
                        kWindowTimeout))
      << "the form was not restored";
  EXPECT_EQ(sphere().WaitForDrawingArea(EmptyArea()), "");
  // The keyboard went to the form and on to its button.
  sphere().x.PressKey(XK_Return);
  EXPECT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
}

// A Wayland client cannot be minimised from outside, and weston gives
// none back once it has minimised itself.
INSTANTIATE_TEST_SUITE_P(Routes, RestoreTest,
                         testing::Combine(XPrograms(),
                                          testing::Values(RestoreCase{
                                              "FormActivated", Which::kForm,
                                              Which::kForm, false})),
                         ProgramCaseName());
// A tool that maps the minimised form itself. Not under Wine: there, a map
// from outside races Wine's own minimising, and a loaded machine has seen
// Wine minimise the form again after it.
INSTANTIATE_TEST_SUITE_P(
    MappedRoutes, RestoreTest,
    testing::Combine(testing::Values(kLinuxProgram, kArm64Program),
                     testing::Values(RestoreCase{"FormMappedAndActivated",
                                                 Which::kForm, Which::kForm,
                                                 true})),
    ProgramCaseName());
INSTANTIATE_TEST_SUITE_P(
    ApplicationWindowRoutes, RestoreTest,
    testing::Combine(
        WindowsPrograms(),
        testing::Values(RestoreCase{"ApplicationWindowActivated", Which::kForm,
                                    Which::kApplicationWindow, false},
                        RestoreCase{"ApplicationWindowMinimisedAndActivated",
                                    Which::kApplicationWindow,
                                    Which::kApplicationWindow, false},
                        RestoreCase{"ApplicationWindowMinimisedFormActivated",
                                    Which::kApplicationWindow, Which::kForm,
                                    false})),
    ProgramCaseName());

struct CloseCase {
  const char* name;
  Which closed;
  bool drawing;  // closed right after a click on Draw
};

using CloseWindowTest = OnADesktop<ProgramCaseTest<CloseCase>>;

// A window manager's close box, on either window: the program finishes the
// Draw it is busy with, then ends with exit code 0.
TEST_P(CloseWindowTest, EndsTheProgramWithExitCode0AfterTheDraw) {
  const CloseCase& c = TestCase();
  const Window closed = WindowOf(sphere(), c.closed);
  if (c.drawing) {
    // The window manager may pass the click on only after the close: the
    // close goes out once the drawing has begun.
    sphere().ClickDraw();
    ASSERT_TRUE(WaitUntil(
        [&] { return sphere().ReadDrawingArea().pixels != EmptyArea().pixels; },
        kDrawTimeout))
        << "the Draw did not begin";
  }
  // Where the window is now: a slow start can leave the window manager
  // placing it after it first showed.
  const Rect area = sphere().DrawingArea();
  sphere().x.RequestClose(closed);
  EXPECT_EQ(sphere().process.WaitForExit(kDrawTimeout), 0);
  EXPECT_EQ(Unix(sphere().process.Stderr()), "");
  if (c.drawing) {
    EXPECT_EQ(Compare(sphere().ReadScreen(area), DrawnArea()), "");
  }
}

// The Wayland program's close box is its own: wayland_test.cpp.
INSTANTIATE_TEST_SUITE_P(
    Forms, CloseWindowTest,
    testing::Combine(XPrograms(),
                     testing::Values(CloseCase{"Form", Which::kForm, false},
                                     CloseCase{"FormWhileDrawing", Which::kForm,
                                               true})),
    ProgramCaseName());
INSTANTIATE_TEST_SUITE_P(
    ApplicationWindows, CloseWindowTest,
    testing::Combine(
        WindowsPrograms(),
        testing::Values(CloseCase{"ApplicationWindow",
                                  Which::kApplicationWindow, false},
                        CloseCase{"ApplicationWindowWhileDrawing",
                                  Which::kApplicationWindow, true})),
    ProgramCaseName());

}  // namespace
}  // namespace e2e
