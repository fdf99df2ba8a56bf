// Orca, the screen reader, for real. Without a speech server it logs what
// it would say; it starts while the focus is elsewhere, and when the focus
// comes to the form it says the frame and the button. Its own keys work in
// the window, as it hears them through the registry: what it takes never
// reaches the program. The error box is read once.

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/a11y/accessibility_test.h"
#include "e2e/harness/comparison.h"
#include "e2e/harness/wait.h"

namespace e2e {
namespace {

constexpr auto kOrcaTimeout = std::chrono::seconds(120);

std::string Logged(const std::string& log) {
  std::ifstream in(log);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What Orca's log says it said, one line each.
std::string Said(const std::string& log) {
  std::istringstream in(Logged(log));
  std::string said;
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find("SPEECH OUTPUT: ");
    if (at != std::string::npos) said += line.substr(at) + "\n";
  }
  return said;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// Orca started while the focus is elsewhere, then the focus given to the
// form, once Orca is past its start, where it speaks the active window if
// there is one: what it says of the form from then on, it says from the
// form's events.
template <typename Base>
class WithOrca : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->HasFatalFailure()) return;
    this->FocusElsewhere();
    this->sphere().CatchUp();
    // Orca loads this from its data folder at start: its log then goes out
    // a line at a time, as it says them, for the test to wait on.
    const std::string data = home_.path() + "/.local/share/orca";
    std::filesystem::create_directories(data);
    std::ofstream(data + "/orca-customizations.py")
        << "import orca.debug\n"
           "orca.debug.debugFile.reconfigure(line_buffering=True)\n";
    // No speech server: speech-dispatcher with no sound server to play to
    // would hang Orca. Orca runs once per user, and ends at once when it
    // finds another Orca of the user (a screen-reader user's own, another
    // test's): in a PID namespace of its own it sees none but itself. The
    // user namespace lets a user who is not root make it, as the same user;
    // ours goes with the unshare that starts it.
    orca_ = std::make_unique<ChildProcess>(Command{
        {"unshare", "--user", "--map-current-user", "--pid", "--fork",
         "--kill-child", "--mount-proc", "orca", "--debug-file=" + log_},
        this->desktop().ClientEnvironment(
            {"HOME=" + home_.path(), "SPEECHD_CMD=/bin/false",
             "SPEECHD_ADDRESS=unix_socket:" + home_.path() +
                 "/no-speech-server"})});
    ASSERT_TRUE(WaitUntil(
        [&] {
          return Logged(log_).find("ORCA: Starting ATSPI registry.") !=
                     std::string::npos ||
                 !orca_->Running();
        },
        kOrcaTimeout))
        << "Orca never got going: " << orca_->Stderr();
    ASSERT_TRUE(orca_->Running())
        << "Orca ended: " << orca_->Stdout() << orca_->Stderr();
    this->sphere().x.Focus(this->sphere().form);
    ASSERT_TRUE(SaysAfter(0, "'Draw push button.'")) << Said();
  }
  void TearDown() override {
    // Its log goes out a line at a time, so what it said is there already;
    // how Orca itself ends is not what these tests are about.
    if (orca_) orca_->Kill();
    Base::TearDown();
  }

  // What Orca has said so far, one line each.
  std::string Said() const { return e2e::Said(log_); }
  // Waits until Orca has said `part` in what it said after `said_before`.
  bool SaysAfter(std::size_t said_before, const std::string& part) const {
    return WaitUntil(
        [&] {
          const std::string said = Said();
          return said.size() > said_before &&
                 said.find(part, said_before) != std::string::npos;
        },
        kOrcaTimeout);
  }

 private:
  const RuntimeDir home_;
  const std::string log_ = home_.path() + "/orca.log";
  std::unique_ptr<ChildProcess> orca_;
};

using OrcaTest = WithOrca<AccessibilityTest>;

TEST_F(OrcaTest, SpeaksTheFrameAndTheButtonWhenTheFocusComesToTheForm) {
  const std::string said = Said();
  EXPECT_NE(said.find("SPEECH OUTPUT: 'Form1 frame.'"), std::string::npos)
      << said;
  EXPECT_NE(said.find("SPEECH OUTPUT: 'Draw push button.'"), std::string::npos)
      << said;
}

// Orca's keys in the form: each is heard and answered, and none draws.
struct OrcaKey {
  const char* name;
  unsigned long held;  // a modifier held around the key, or 0
  unsigned long key;
  const char* said;
  friend void PrintTo(const OrcaKey& k, std::ostream* out) { *out << k.name; }
};

class OrcaKeyTest : public OrcaTest,
                    public testing::WithParamInterface<OrcaKey> {};

TEST_P(OrcaKeyTest, IsHeardAndAnswered) {
  const OrcaKey& key = GetParam();
  const std::size_t before = Said().size();
  if (key.held) sphere().x.KeyDown(key.held);
  sphere().x.PressKey(key.key);
  if (key.held) sphere().x.KeyUp(key.held);
  EXPECT_TRUE(SaysAfter(before, key.said)) << Said().substr(before);
  sphere().CatchUp();
  EXPECT_EQ(Compare(sphere().ReadDrawingArea(), EmptyArea()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OrcaKeyTest,
    testing::Values(
        // Where am I: Orca takes the key, which would press Draw.
        OrcaKey{"WhereAmI", 0, XK_KP_Enter, "'Draw push button.'"},
        OrcaKey{"KeyEcho", 0, XK_Tab, "'tab '"},
        OrcaKey{"LearnMode", XK_Insert, XK_h, "'Entering learn mode."}),
    [](const auto& info) { return std::string(info.param.name); });

// The throwing program's error box, read as it comes up.
class OrcaErrorTest : public WithOrca<AccessibilityTest> {
 protected:
  TestProgram Which() const override { return TestProgram::kThrowing; }
  bool PrintsNothing() const override { return false; }
};

TEST_F(OrcaErrorTest, SpeaksTheMessageOnce) {
  const std::size_t before = Said().size();
  sphere().ClickDraw();
  EXPECT_TRUE(SaysAfter(before, "'OK push button.'")) << Said().substr(before);
  const std::string said = Said().substr(before);
  EXPECT_NE(said.find("'alert throwing_program.'"), std::string::npos) << said;
  EXPECT_EQ(Count(said, "The Draw command failed on purpose."), 1u) << said;
  // Dismissed as a screen reader's user would.
  EXPECT_EQ(Probe(desktop(), {"action", AppName(), "OK", "0"}),
            "answer true\n");
  EXPECT_EQ(sphere().process.WaitForExit(kExitTimeout), 1);
}

}  // namespace
}  // namespace e2e
