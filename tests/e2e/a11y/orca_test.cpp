// Orca, the screen reader, for real. Without a speech server it logs what
// it would say; it starts while the focus is elsewhere, and when the focus
// comes to the form it says the frame and the button.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "e2e/a11y/accessibility_test.h"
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

using OrcaTest = AccessibilityTest;

TEST_F(OrcaTest, SpeaksTheFrameAndTheButtonWhenTheFocusComesToTheForm) {
  FocusElsewhere();
  sphere().CatchUp();

  const RuntimeDir home;
  const std::string log = home.path() + "/orca.log";
  // Orca loads this from its data folder at start: its log then goes out
  // a line at a time, as it says them, for the test to wait on.
  const std::string data = home.path() + "/.local/share/orca";
  std::filesystem::create_directories(data);
  std::ofstream(data + "/orca-customizations.py")
      << "import orca.debug\n"
         "orca.debug.debugFile.reconfigure(line_buffering=True)\n";
  // No speech server: speech-dispatcher with no sound server to play to
  // would hang Orca. Orca runs once per user, and ends at once when it
  // finds another Orca of the user (a screen-reader user's own, another
  // test run's): in a PID namespace of its own it sees none but itself.
  // The user namespace lets a user who is not root make it, as the same
  // user; ours goes with the unshare that starts it.
  const Command command{
      {"unshare", "--user", "--map-current-user", "--pid", "--fork",
       "--kill-child", "--mount-proc", "orca", "--debug-file=" + log},
      desktop().ClientEnvironment(
          {"HOME=" + home.path(), "SPEECHD_CMD=/bin/false",
           "SPEECHD_ADDRESS=unix_socket:" + home.path() +
               "/no-speech-server"})};
  ChildProcess orca(command);
  // Past its start, where it speaks the active window if there is one:
  // what it says of the form from now on, it says from the form's events.
  ASSERT_TRUE(WaitUntil(
      [&] {
        return Logged(log).find("ORCA: Starting ATSPI registry.") !=
                   std::string::npos ||
               !orca.Running();
      },
      kOrcaTimeout))
      << "Orca never got going: " << orca.Stderr();
  ASSERT_TRUE(orca.Running())
      << "Orca ended: " << orca.Stdout() << orca.Stderr();

  sphere().x.Focus(sphere().form);
  const bool spoken = WaitUntil(
      [&] {
        return Said(log).find("'Draw push button.'") != std::string::npos;
      },
      kOrcaTimeout);
  // Its log goes out a line at a time, so what it said is there already;
  // how Orca itself ends is not what this test is about.
  orca.Kill();

  const std::string said = Said(log);
  EXPECT_TRUE(spoken) << said;
  EXPECT_NE(said.find("SPEECH OUTPUT: 'Form1 frame.'"), std::string::npos)
      << said;
  EXPECT_NE(said.find("SPEECH OUTPUT: 'Draw push button.'"), std::string::npos)
      << said;
}

}  // namespace
}  // namespace e2e
