// The program on a desktop with a window manager (openbox), as users run
// it: keys held down, minimising and restoring by every route, and closing
// each of its windows.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "e2e/driver/process_stats.h"
#include "e2e/driver/wait.h"
#include "e2e/e2e_support.h"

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

// The processor time of the program's main thread once it has gone idle:
// less than a millisecond more over a quarter of a second.
long long SettledCpu(pid_t pid) {
  long long last = CpuNanoseconds(pid);
  WaitUntil(
      [&] {
        std::this_thread::sleep_for(250ms);
        const long long now = CpuNanoseconds(pid);
        const bool idle = now - last < 1'000'000;
        last = now;
        return idle;
      },
      kDrawTimeout);
  return last;
}

struct KeyCase {
  const char* name;
  unsigned long keysym;
};

using HeldKeyTest = OnADesktop<ProgramCaseTest<KeyCase>>;

// The server repeats a held key after 660 ms, 25 times a second; a program
// that took each repeat for a press would draw again and again. The time
// the program spends on one press is the measure: held, the key must cost
// one Draw, not none and not many. A Draw's cost varies by a fifth from
// run to run, more under the sanitizers; one taken repeat would make two.
TEST_P(HeldKeyTest, DrawsOnceHoweverLongItIsHeld) {
  const std::optional<pid_t> pid = sphere().x.ProcessOf(sphere().form);
  ASSERT_TRUE(pid) << "no _NET_WM_PID";

  // The measure: one press of the key. Not a click: under Wine, a button
  // with the pointer resting on it after a click keeps polling the pointer,
  // and the program would never go idle.
  const long long idle = SettledCpu(*pid);
  sphere().x.PressKey(TestCase().keysym);
  ASSERT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
  const long long one_draw = SettledCpu(*pid) - idle;
  ASSERT_GT(one_draw, 0);

  // About 38 repeats: each costs the program a little, and one taken for a
  // press would cost a whole Draw more.
  sphere().x.KeyDown(TestCase().keysym);
  std::this_thread::sleep_for(660ms + 1500ms);
  sphere().x.KeyUp(TestCase().keysym);
  const long long held = SettledCpu(*pid) - idle - one_draw;
  EXPECT_GT(held, one_draw / 2) << "the key did not draw";
  EXPECT_LT(held, one_draw * 9 / 5)
      << "held, the key drew " << static_cast<double>(held) / one_draw
      << " times";
  EXPECT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HeldKeyTest,
    testing::Combine(EveryProgram(),
                     testing::Values(KeyCase{"Return", XK_Return},
                                     KeyCase{"Space", XK_space})),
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

  sphere().x.Activate(restored, c.mapped);
  ASSERT_TRUE(WaitUntil([&] { return sphere().x.Viewable(sphere().form); },
                        kWindowTimeout))
      << "the form was not restored";
  EXPECT_EQ(sphere().WaitForDrawingArea(EmptyArea()), "");
  // The keyboard went to the form and on to its button.
  sphere().x.PressKey(XK_Return);
  EXPECT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Routes, RestoreTest,
    testing::Combine(EveryProgram(),
                     testing::Values(RestoreCase{"FormActivated", Which::kForm,
                                                 Which::kForm, false},
                                     RestoreCase{"FormMappedAndActivated",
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
    EXPECT_EQ(Differences(sphere().x.ReadScreen(area), DrawnArea()), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CloseWindowTest,
    testing::Combine(EveryProgram(),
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
