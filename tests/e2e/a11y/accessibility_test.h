#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "e2e/a11y/accessibility_desktop.h"
#include "e2e/a11y/atspi_probe.h"
#include "e2e/e2e_support.h"

namespace e2e {

// The Linux program on a desktop with accessibility services, started
// once the services are up (or as a case sets the desktop up). At the end
// it must close as always, having printed nothing.
class AccessibilityTest : public SphereTest {
 protected:
  using Clock = std::chrono::steady_clock;

  // Whether the launcher and the registry run when the program starts.
  virtual bool ServicesAtStart() const { return true; }
  // Whether openbox manages the windows, as on a desktop.
  virtual bool WindowManager() const { return false; }
  // What a case does to the desktop before the program starts.
  virtual void Prepare(AccessibilityDesktop& desktop) const { (void)desktop; }
  // NAME=value settings the program starts with, given the desktop's
  // runtime folder.
  virtual std::vector<std::string> Settings(
      const std::string& runtime_dir) const {
    (void)runtime_dir;
    return {};
  }

  // Whether the program must end having printed nothing.
  virtual bool PrintsNothing() const { return true; }

  SphereOptions Options() const override;
  std::vector<std::string> Environment() const override {
    return Settings(runtime_->path());
  }
  void SetUp() override;
  void TearDown() override;

  AccessibilityDesktop& desktop() { return *desktop_; }
  // The application's name: the program's file name.
  std::string AppName() const;
  // From the program's start to its window found.
  Clock::duration StartUp() const { return start_up_; }
  // The application's tree as the probe prints it: the objects, one a line
  // indented by depth, and their chains of parents. The program has first
  // handled all it had.
  std::string Tree();
  // The objects alone.
  std::string Objects();
  // A window of our own beside the form, and the focus given to it.
  void FocusElsewhere();

 private:
  std::unique_ptr<RuntimeDir> runtime_;
  mutable std::unique_ptr<AccessibilityDesktop> desktop_;
  mutable Clock::time_point started_;
  Window elsewhere_ = None;
  Clock::duration start_up_{};
};

// The program whose Draw says on stdout, a line each, that it ran.
class ClicksTest : public AccessibilityTest {
 protected:
  TestProgram Which() const override { return TestProgram::kClicks; }
  bool PrintsNothing() const override { return false; }
  long Clicks();
};

// The lines of `text` that start with `prefix`, without it.
std::vector<std::string> LinesStartingWith(const std::string& text,
                                           const std::string& prefix);

}  // namespace e2e
