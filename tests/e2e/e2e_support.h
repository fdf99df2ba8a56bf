#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/harness/child_process.h"
#include "e2e/harness/picture.h"
#include "e2e/harness/sphere_program.h"

namespace e2e {

void PrintTo(const Figures& f, std::ostream* out);

// What a program wrote, its Windows line ends (CR LF, as text mode writes
// them) made LF.
std::string Unix(std::string text);

// The main window as the stored layout places it: title "Form1", client
// area 650 x 516 at 366, 133; under weston, where weston places it, with
// the app_id "sphere".
void ExpectStoredWindow(SphereProgram& program);

// Text shows as dark pixels on a light face: how many there are.
long DarkPixels(const Image& image);
// Waits until the Draw button's caption shows, as dark pixels in its
// middle, inside its edges and its focus frame; says whether it came.
bool CaptionShows(SphereProgram& program);

// Ways to dismiss an error box; a box of Wine's has no X window of its
// own for its OK button, so a click on it is for ours only.
enum class Dismissal { kReturn, kClickOnOk, kCloseRequest };
void Dismiss(XSession& x, Window box, Dismissal how);

// The programs the table of tests runs: the Linux one on X11, and the
// same as a Wayland client of weston (on the test's X server, which shows
// weston's output); the 32-bit and the 64-bit Windows ones, each under
// Wine; and the arm64 Linux one through qemu. The case names say how, for
// ctest to run them apart (each Wine test takes a prefix of its width's
// pool).
enum class ProgramKind { kLinux, kWayland, kWine32, kWine64, kArm64 };
struct ProgramCase {
  const char* name;
  ProgramKind kind;
};
inline constexpr ProgramCase kLinuxProgram{"Linux", ProgramKind::kLinux};
inline constexpr ProgramCase kWaylandProgram{"Wayland", ProgramKind::kWayland};
inline constexpr ProgramCase kWineProgram{"UnderWine", ProgramKind::kWine32};
inline constexpr ProgramCase kWine64Program{"UnderWine64",
                                            ProgramKind::kWine64};
inline constexpr ProgramCase kArm64Program{"Arm64UnderQemu",
                                           ProgramKind::kArm64};
bool UnderWine(ProgramKind kind);

// The sphere program, and the test programs beside it: one whose form
// class has no stored layout, one whose Draw command throws, one that
// carries no resources and makes no form, one whose Draw command says when
// it runs; and for Windows, one that prints the MSAA names of another
// program's buttons.
enum class TestProgram {
  kSphere,
  kNoLayout,
  kThrowing,
  kBare,
  kClicks,
  kMsaaNames
};

// How the tests start one, from the builds: under Wine, through
// cmake/wine-run.sh with a prefix of the native build's pool of that width;
// the arm64 one through qemu's user-mode emulation.
Command CommandFor(ProgramKind kind,
                   TestProgram program = TestProgram::kSphere);

// For a test that starts a program of that kind itself: why it cannot run
// here (its build is not there), else nothing; then, before the program
// starts, Wine's prefix made; and after it has ended, Wine's processes
// gone.
std::optional<std::string> Unavailable(ProgramKind kind);
void PrepareToStart(ProgramKind kind);
void ExpectEnded(ProgramKind kind);

// Each test gets its own X server with the program on it, its form showing
// its background. A program still running at the end is closed as a
// window manager would, and must end with exit code 0. A test of a program
// of another build (a Windows one, the arm64 one) is skipped and says why
// when that build is not there.
class SphereTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual SphereOptions Options() const { return {}; }
  virtual ProgramKind Program() const { return ProgramKind::kLinux; }
  virtual TestProgram Which() const { return TestProgram::kSphere; }
  // NAME=value settings the program starts with, beyond this process's.
  virtual std::vector<std::string> Environment() const { return {}; }
  // How the program is started: by `command` itself, unless a test wraps
  // it in another.
  virtual Command Launcher(Command command) const { return command; }

  SphereProgram& sphere() { return *sphere_; }
  // Whether SetUp got as far as the program's window.
  bool Started() const { return sphere_ != nullptr; }
  // What the form shows where nothing is drawn: the desktop's button face,
  // which under Wine is its theme's.
  platform::TColor Background() const { return background_; }
  Image EmptyArea() const;
  Image DrawnArea() const { return DrawnPicture(background_); }

 private:
  std::unique_ptr<SphereProgram> sphere_;
  platform::TColor background_ = kBackground;
};

// A test run for each program.
class ProgramTest : public SphereTest,
                    public testing::WithParamInterface<ProgramCase> {
 protected:
  ProgramKind Program() const override { return GetParam().kind; }
};

// A test run for each program and each of its own cases, which have names.
template <typename Case>
class ProgramCaseTest
    : public SphereTest,
      public testing::WithParamInterface<std::tuple<ProgramCase, Case>> {
 protected:
  ProgramKind Program() const override {
    return std::get<0>(this->GetParam()).kind;
  }
  const Case& TestCase() const { return std::get<1>(this->GetParam()); }
};

inline auto EveryProgram() {
  return testing::Values(kLinuxProgram, kWaylandProgram, kWineProgram,
                         kWine64Program, kArm64Program);
}
// The programs on X11 (the Linux one and those of the other builds), for
// what only X lets a test do: find a window by its title, minimise it
// from outside, read the screen once the program has ended.
inline auto XPrograms() {
  return testing::Values(kLinuxProgram, kWineProgram, kWine64Program,
                         kArm64Program);
}
inline auto WindowsPrograms() {
  return testing::Values(kWineProgram, kWine64Program);
}

// Test names: the program, then the case.
struct ProgramCaseName {
  std::string operator()(
      const testing::TestParamInfo<ProgramCase>& info) const {
    return info.param.name;
  }
  template <typename Case>
  std::string operator()(
      const testing::TestParamInfo<std::tuple<ProgramCase, Case>>& info) const {
    return std::string(std::get<0>(info.param).name) + "_" +
           std::get<1>(info.param).name;
  }
};

}  // namespace e2e
