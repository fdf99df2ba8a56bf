#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "tests/e2e/child_process.h"
#include "tests/e2e/picture.h"
#include "tests/e2e/sphere_program.h"

namespace e2e {

// How the tests start the programs under test, from the build: a list of
// arguments, so that a Windows build can put Wine in front.
Command SphereCommand();
Command NoLayoutCommand();

void PrintTo(const Figures& f, std::ostream* out);

// The main window as the stored layout places it: title "Form1", client
// area 650 x 516 at 366, 133.
void ExpectStoredWindow(SphereProgram& program);

// Each test gets its own X server with the sphere program on it. A program
// still running at the end is closed as a window manager would, and must
// end with exit code 0.
class SphereTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual SphereOptions Options() const { return {}; }

  SphereProgram& sphere() { return *sphere_; }

 private:
  std::unique_ptr<SphereProgram> sphere_;
};

}  // namespace e2e
