// Keys reach the program through the registry, as a screen reader on X11
// hears them: each press and release goes first to the listeners, with
// what it types, and a key a listener takes never reaches the program. A
// registry that does not answer holds a key up no longer than the bridge's
// bound, once, not each key.
#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "e2e/a11y/accessibility_test.h"
#include "e2e/harness/wait.h"

namespace e2e {
namespace {

using std::chrono::seconds;

// sd-bus and libdbus give up on a call after 25 s: a key that waited for
// the registry as long would come this late.
constexpr auto kSoonerThanAnyBusTimeout = seconds(10);
constexpr auto kProbeTimeout = seconds(120);

// A screen reader's key listener on the desktop, taking the keys whose text
// is one of `take`.
class KeyListener {
 public:
  KeyListener(const AccessibilityDesktop& desktop, const std::string& app,
              const std::vector<std::string>& take) {
    std::vector<std::string> arguments{"keys", app};
    arguments.insert(arguments.end(), take.begin(), take.end());
    probe_ = StartProbe(desktop, arguments);
    if (!WaitUntil([&] { return Heard("listening") || !probe_->Running(); },
                   kProbeTimeout) ||
        !probe_->Running()) {
      throw std::runtime_error("the key listener does not listen: " +
                               probe_->Stderr());
    }
  }
  ~KeyListener() { probe_->Kill(); }

  bool Heard(const std::string& line) const {
    return probe_->Stdout().find(line + "\n") != std::string::npos;
  }
  // The key events so far, one a line.
  std::vector<std::string> Keys() const {
    return LinesStartingWith(probe_->Stdout(), "");
  }

 private:
  std::unique_ptr<ChildProcess> probe_;
};

class KeysTest : public ClicksTest {
 protected:
  unsigned Code(unsigned long keysym) {
    return XKeysymToKeycode(sphere().x.display(), keysym);
  }
  // What the listener prints of a key: press or release, keysym, keycode,
  // the modifiers held, its text and whether that is to be read as text.
  std::string Line(const char* kind, unsigned long keysym, unsigned long key,
                   int modifiers, const std::string& text) {
    return std::string(kind) + " " + std::to_string(keysym) + " " +
           std::to_string(Code(key)) + " " + std::to_string(modifiers) + " '" +
           text + "' text";
  }
  void WithModifier(unsigned long modifier, unsigned long key) {
    sphere().x.KeyDown(modifier);
    sphere().x.PressKey(key);
    sphere().x.KeyUp(modifier);
  }
};

TEST_F(KeysTest, GoToTheListenersFirstAndATakenOneNeverReachesTheProgram) {
  const KeyListener listener(desktop(), AppName(), {"Return"});
  // Return would click, as Space does; the listener takes it.
  sphere().x.PressKey(XK_Return);
  sphere().x.PressKey(XK_space);
  WithModifier(XK_Shift_L, XK_a);
  WithModifier(XK_Control_L, XK_b);
  sphere().x.PressKey(XK_Tab);
  const std::string last = Line("release", XK_Tab, XK_Tab, 0, "Tab");
  ASSERT_TRUE(WaitUntil([&] { return listener.Heard(last) && Clicks() > 0; },
                        kProbeTimeout))
      << "the listener heard: " << testing::PrintToString(listener.Keys())
      << "; clicks: " << Clicks();
  EXPECT_EQ(
      listener.Keys(),
      (std::vector<std::string>{
          "listening", Line("press", XK_Return, XK_Return, 0, "Return"),
          Line("release", XK_Return, XK_Return, 0, "Return"),
          Line("press", XK_space, XK_space, 0, "space"),
          Line("release", XK_space, XK_space, 0, "space"),
          Line("press", XK_Shift_L, XK_Shift_L, 0, "Shift_L"),
          Line("press", XK_A, XK_a, ShiftMask, "A"),
          Line("release", XK_A, XK_a, ShiftMask, "A"),
          Line("release", XK_Shift_L, XK_Shift_L, ShiftMask, "Shift_L"),
          Line("press", XK_Control_L, XK_Control_L, 0, "Control_L"),
          Line("press", XK_b, XK_b, ControlMask, "b"),
          Line("release", XK_b, XK_b, ControlMask, "b"),
          Line("release", XK_Control_L, XK_Control_L, ControlMask, "Control_L"),
          Line("press", XK_Tab, XK_Tab, 0, "Tab"), last}));
  // Space's click only: the program had the keys in order, and the Return
  // before it would have clicked first.
  sphere().CatchUp();
  EXPECT_EQ(Clicks(), 1);
}

// The registry stopped as a hung one is: it takes the calls and answers
// none.
TEST_F(KeysTest, AHungRegistryHoldsAKeyUpOnceAndNoLongerThanTheBound) {
  sphere().CatchUp();
  kill(desktop().RegistryPid(), SIGSTOP);
  const auto pressed = std::chrono::steady_clock::now();
  sphere().x.PressKey(XK_space);
  const bool first = WaitUntil([&] { return Clicks() == 1; }, kProbeTimeout);
  // The keys behind it, and those that come while it is hung, go at once.
  for (int i = 0; i < 5; ++i) sphere().x.PressKey(XK_space);
  const bool rest = WaitUntil([&] { return Clicks() == 6; }, kProbeTimeout);
  const auto waited = std::chrono::steady_clock::now() - pressed;
  kill(desktop().RegistryPid(), SIGCONT);
  EXPECT_TRUE(first) << "the key never reached the program";
  EXPECT_TRUE(rest) << "clicks: " << Clicks();
  EXPECT_LT(waited, kSoonerThanAnyBusTimeout)
      << "six keys took "
      << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()
      << " ms: the program waited on the registry for each";
}

}  // namespace
}  // namespace e2e
