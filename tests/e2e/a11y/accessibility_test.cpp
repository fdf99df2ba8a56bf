#include "e2e/a11y/accessibility_test.h"

#include <sstream>

namespace e2e {

SphereOptions AccessibilityTest::Options() const {
  SphereOptions options;
  options.before_start = [this](const XServer& server) {
    desktop_ = std::make_unique<AccessibilityDesktop>(
        server.DisplayName(), runtime_->path(), ServicesAtStart());
    Prepare(*desktop_);
    started_ = Clock::now();
  };
  return options;
}

void AccessibilityTest::SetUp() {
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
    EXPECT_EQ(sphere().process.Stderr(), "");
    EXPECT_EQ(sphere().process.Stdout(), "");
  }
  // The services go while their X server is still there.
  desktop_.reset();
  SphereTest::TearDown();
  runtime_.reset();
}

std::string AccessibilityTest::Tree() {
  return Probe(*desktop_, {"tree", "sphere"});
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
