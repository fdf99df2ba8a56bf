/*
 * Builds a private desktop around the program under test, then questions the program. The runtime
 * folder comes first; the base fixture's SetUp then runs the callback from Options(), which brings
 * up the services and notes the time before the program starts. TearDown goes the other way, and
 * the helpers read the program through the probe or its output.
 */
#include "e2e/a11y/accessibility_test.h"

#include <algorithm>
#include <sstream>

namespace e2e {

SphereOptions AccessibilityTest::Options() const {
  SphereOptions options;
  options.server.window_manager = WindowManager();
  options.before_start = [this](const XServer& server) {
    desktop_ = std::make_unique<AccessibilityDesktop>(
        server.DisplayName(), runtime_->path(), ServicesAtStart());
    Prepare(*desktop_);
    // Taken last, so that the time spent on the services and in Prepare() does not count in
    // StartUp().
    started_ = Clock::now();
  };
  return options;
}

void AccessibilityTest::SetUp() {
  // Made before the base SetUp, since Environment() and the callback both dereference it.
  runtime_ = std::make_unique<RuntimeDir>();
  SphereTest::SetUp();
  start_up_ = Clock::now() - started_;
}

void AccessibilityTest::TearDown() {
  if (Started()) {
    if (sphere().process.Running()) {
      sphere().x.RequestClose(sphere().form);
      EXPECT_EQ(sphere().process.WaitForExit(kExitTimeout), 0)
          << "closing the window; stderr: " << sphere().process.Stderr();
    }
    if (PrintsNothing()) {
      EXPECT_EQ(sphere().process.Stderr(), "");
      EXPECT_EQ(sphere().process.Stdout(), "");
    }
  }
  // The services go while their X server is still there.
  desktop_.reset();
  SphereTest::TearDown();
  runtime_.reset();
}

std::string AccessibilityTest::Tree() {
  sphere().CatchUp();
  return Probe(*desktop_, {"tree", AppName()});
}

std::string AccessibilityTest::AppName() const {
  switch (Which()) {
    case TestProgram::kThrowing:
      return "throwing_program";
    case TestProgram::kClicks:
      return "clicks_program";
    default:
      return "sphere";
  }
}

std::string AccessibilityTest::Objects() {
  std::string objects;
  std::istringstream in(Tree());
  for (std::string line; std::getline(in, line);) {
    // Drops the toolkit line and the chains of parents, whose links are written " < ".
    if (!line.starts_with("toolkit ") && line.find(" < ") == line.npos) {
      objects += line + "\n";
    }
  }
  return objects;
}

void AccessibilityTest::FocusElsewhere() {
  if (elsewhere_ == None) {
    const Rect client = sphere().Client();
    // Made once and kept for later calls, 10 pixels right of the client area: with x 100 and width
    // 300, it stands at x 410.
    elsewhere_ =
        sphere().x.Cover({client.x + client.width + 10, client.y, 50, 50}, 0);
  }
  sphere().x.Focus(elsewhere_);
}

long ClicksTest::Clicks() {
  const std::string out = sphere().process.Stdout();
  return std::count(out.begin(), out.end(), '\n');
}

std::vector<std::string> LinesStartingWith(const std::string& text,
                                           const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(prefix)) lines.push_back(line.substr(prefix.size()));
  }
  return lines;
}

}  // namespace e2e
