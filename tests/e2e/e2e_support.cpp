/*
 * Runs a test against one of several builds of the program and clears up after it. SetUp asks
 * Unavailable whether the build is there, lets PrepareToStart make Wine ready, takes the command
 * line from CommandFor and starts the program; TearDown closes it and finishes with ExpectEnded.
 * The Wine steps share one WineSetup per width, which WineOf makes on first use and whose prefix
 * stays locked until the process ends. The remaining helpers look at a running program's windows
 * or act on them.
 */
#include "e2e/e2e_support.h"

#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "e2e/harness/wait.h"
#include "e2e/harness/wine_support.h"

namespace e2e {
namespace {

// Which prefix of the pool of `resource` ctest handed this test: "id:N,..."
// in the variables that RESOURCE_GROUPS sets; the first outside ctest.
std::string PoolSlot(const std::string& resource) {
  const char* groups = std::getenv("CTEST_RESOURCE_GROUP_COUNT");
  // Without ctest the count is null, the loop does not run and slot 0 is used.
  for (int group = 0; groups && group < std::atoi(groups); ++group) {
    const std::string name = "CTEST_RESOURCE_GROUP_" + std::to_string(group);
    const char* type = std::getenv(name.c_str());
    // The whole value is compared, so a group counts only when this resource is its one type; a
    // group that lists several is passed over.
    if (!type || type != resource) continue;
    std::string upper = resource;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    const char* given = std::getenv((name + "_" + upper).c_str());
    const std::string slot = given ? given : "";
    // With CTEST_RESOURCE_GROUP_0_WINE64 set to id:2,slots:1 the comma is at index 4, so one
    // character is taken and the slot is 2.
    if (slot.starts_with("id:")) return slot.substr(3, slot.find(',') - 3);
  }
  return "0";
}

// The prefix of the pool that this test has to itself, a Wine server of
// its own. A lock on it, held while the process lives, makes a test that
// ctest did not hand the prefix (one run by hand, or a second ctest) wait
// its turn.
WineSetup PooledPrefix(const char* arch, const std::string& resource,
                       const std::string& pool) {
  WineSetup setup{WINE_RUN, arch, pool + "-" + PoolSlot(resource), ""};
  const std::string lock = setup.prefix + ".in-use";
  // The descriptor must stay open, as closing it would give up the lock. O_CLOEXEC keeps it out of
  // started programs, which could otherwise hold the lock after this process ended.
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 || flock(fd, LOCK_EX) != 0) {
    throw std::runtime_error("cannot lock " + lock + ": " +
                             std::strerror(errno));
  }
  return setup;
}

// The statics make each width's prefix, and take its lock, once per process and only when a test
// needs that width. A second PooledPrefix call for the same prefix would open the file anew and
// wait forever for the lock this process already holds.
const WineSetup& WineOf(ProgramKind kind) {
  if (kind == ProgramKind::kWine64) {
    static const WineSetup wine64 =
        PooledPrefix("win64", "wine64", WINE64_PREFIX);
    return wine64;
  }
  static const WineSetup wine32 =
      PooledPrefix("win32", "wine32", WINE32_PREFIX);
  return wine32;
}

// Where a build keeps its programs, and the preset that makes it.
struct Build {
  const char* what;
  const char* preset;
  const char* sphere;
  const char* programs;  // the test programs' folder
  const char* suffix;    // of an executable's file name
};
Build BuildOf(ProgramKind kind) {
  switch (kind) {
    case ProgramKind::kWine32:
      return {"32-bit Windows", "windows", SPHERE_WINDOWS_EXE,
              SPHERE_WINDOWS_PROGRAMS, ".exe"};
    case ProgramKind::kWine64:
      return {"64-bit Windows", "windows-x64", SPHERE_WINDOWS_X64_EXE,
              SPHERE_WINDOWS_X64_PROGRAMS, ".exe"};
    case ProgramKind::kArm64:
      return {"arm64", "arm64", SPHERE_ARM64_PROGRAM, SPHERE_ARM64_PROGRAMS,
              ""};
    case ProgramKind::kLinux:
    case ProgramKind::kWayland:
      break;
  }
  return {"Linux", "native", SPHERE_COMMAND, "", ""};
}

std::string ProgramFile(ProgramKind kind, TestProgram program) {
  if (kind == ProgramKind::kLinux || kind == ProgramKind::kWayland) {
    switch (program) {
      case TestProgram::kSphere:
        return SPHERE_COMMAND;
      case TestProgram::kNoLayout:
        return NO_LAYOUT_COMMAND;
      case TestProgram::kThrowing:
        return THROWING_COMMAND;
      case TestProgram::kBare:
        return BARE_COMMAND;
      case TestProgram::kClicks:
        return CLICKS_COMMAND;
      case TestProgram::kMsaaNames:
        break;  // Windows only
    }
  }
  const Build build = BuildOf(kind);
  switch (program) {
    case TestProgram::kSphere:
      return build.sphere;
    case TestProgram::kNoLayout:
      return std::string(build.programs) + "/no_layout_program" + build.suffix;
    case TestProgram::kThrowing:
      return std::string(build.programs) + "/throwing_program" + build.suffix;
    case TestProgram::kBare:
      return std::string(build.programs) + "/bare_program" + build.suffix;
    case TestProgram::kClicks:
      return std::string(build.programs) + "/clicks_program" + build.suffix;
    case TestProgram::kMsaaNames:
      return std::string(build.programs) + "/msaa_names" + build.suffix;
  }
  return {};
}

}  // namespace

bool UnderWine(ProgramKind kind) {
  return kind == ProgramKind::kWine32 || kind == ProgramKind::kWine64;
}

Command CommandFor(ProgramKind kind, TestProgram program) {
  const std::string file = ProgramFile(kind, program);
  if (kind == ProgramKind::kArm64) {
    return {{ARM64_EMULATOR, file}, EnvironmentWith({})};
  }
  if (!UnderWine(kind)) return {{file}, EnvironmentWith({})};
  // A copy, as the shared setup is const and has an empty exe; the prefix stays the same from call
  // to call.
  WineSetup setup = WineOf(kind);
  setup.exe = file;
  return WineSphereCommand(setup);
}

std::optional<std::string> Unavailable(ProgramKind kind) {
  if (kind == ProgramKind::kLinux || kind == ProgramKind::kWayland) {
    return std::nullopt;
  }
  const Build build = BuildOf(kind);
  // The sphere program stands for its whole build: a missing test program is not noticed here.
  if (std::filesystem::is_regular_file(build.sphere)) return std::nullopt;
  return std::string("no ") + build.what + " build: " + build.sphere +
         " is missing (cmake --preset " + build.preset +
         " && cmake --build --preset " + build.preset + ")";
}

void PrepareToStart(ProgramKind kind) {
  if (!UnderWine(kind)) return;
  WineSetup setup = WineOf(kind);
  setup.exe = BuildOf(kind).sphere;
  PrepareWine(setup);
}

void ExpectEnded(ProgramKind kind) {
  if (UnderWine(kind)) {
    EXPECT_TRUE(WaitForWineToEnd(WineOf(kind).prefix))
        << "Wine's processes did not end";
  }
}

std::string Unix(std::string text) {
  std::erase(text, '\r');
  return text;
}

long DarkPixels(const Image& image) {
  return std::count_if(image.pixels.begin(), image.pixels.end(), [](auto c) {
    const platform::Rgb rgb = platform::SplitColor(c);
    // All three channels must be below 96: 95, 95, 95 counts, while a pure blue of 255 does not.
    return rgb.r < 96 && rgb.g < 96 && rgb.b < 96;
  });
}

bool CaptionShows(SphereProgram& program) {
  // The caption's strokes in any font make more than this.
  constexpr long kCaptionPixels = 20;
  const Rect client = program.Client();
  // A quarter is cut from each side: of a button 80 wide, columns 20 to 59 are read.
  const Rect middle{client.x + kDrawButton.x + kDrawButton.width / 4,
                    client.y + kDrawButton.y + kDrawButton.height / 4,
                    kDrawButton.width / 2, kDrawButton.height / 2};
  return WaitUntil(
      [&] { return DarkPixels(program.x.ReadScreen(middle)) > kCaptionPixels; },
      kWindowTimeout);
}

void Dismiss(XSession& x, Window box, Dismissal how) {
  x.Focus(box);
  switch (how) {
    case Dismissal::kReturn:
      x.PressKey(XK_Return);
      break;
    case Dismissal::kClickOnOk: {
      // The box's one control is its OK button.
      const std::vector<Window> controls = x.Children(box);
      // A failed ASSERT leaves only this function; the test that called it goes on with the box
      // still open.
      ASSERT_EQ(controls.size(), 1u);
      const Rect ok = x.ClientRect(controls[0]);
      x.Click(ok.x + ok.width / 2, ok.y + ok.height / 2);
      break;
    }
    case Dismissal::kCloseRequest:
      x.RequestClose(box);
      break;
  }
}

void PrintTo(const Figures& f, std::ostream* out) {
  *out << f.drawn << " drawn, " << f.blue10 << " blue 10, " << f.blue255
       << " blue 255, " << f.black << " black, x " << f.min_x << ".." << f.max_x
       << ", y " << f.min_y << ".." << f.max_y;
}

Image SphereTest::EmptyArea() const {
  return Image(kDrawingArea.width, kDrawingArea.height, background_);
}

void SphereTest::SetUp() {
  // Skipping returns from SetUp with sphere_ still null, which TearDown takes to mean that there
  // is nothing to close.
  if (const auto reason = Unavailable(Program())) GTEST_SKIP() << *reason;
  ASSERT_NO_THROW(PrepareToStart(Program()));
  Command command = CommandFor(Program(), Which());
  command.environment = EnvironmentWith(Environment());
  SphereOptions options = Options();
  // Set after Options(), so the program's kind decides this whatever the test's options say.
  options.wayland = Program() == ProgramKind::kWayland;
  sphere_ = std::make_unique<SphereProgram>(Launcher(command), options);
  if (!UnderWine(Program())) return;
  // Wine paints the form a moment after it maps it, in its theme's colour.
  const std::optional<platform::TColor> background =
      WaitForPaintedBackground(*sphere_);
  // On failure here the program is already running and sphere_ is set, so TearDown still closes
  // it.
  ASSERT_TRUE(background)
      << "the form never showed its background with the Draw button on it";
  // From here on EmptyArea and DrawnArea build their images on the colour measured, not on
  // kBackground.
  background_ = *background;
}

void SphereTest::TearDown() {
  if (!sphere_) return;
  // A program that has already ended is not held to exit code 0 here; HandlerErrorTest, for one,
  // expects 1.
  if (sphere_->process.Running()) {
    sphere_->RequestClose();
    EXPECT_EQ(sphere_->process.WaitForExit(kExitTimeout), 0)
        << "closing the window; stderr: " << sphere_->process.Stderr();
  }
  // Destroyed before ExpectEnded, since a program that did not close in time would otherwise keep
  // running under Wine during that wait.
  sphere_.reset();
  ExpectEnded(Program());
}

void ExpectStoredWindow(SphereProgram& program) {
  const Rect client = program.Client();
  EXPECT_EQ(client.width, 650);
  EXPECT_EQ(client.height, 516);
  if (program.weston) {
    // Where it goes is weston's to choose; the app_id names the desktop
    // entry.
    const std::optional<WestonWindow> shown = program.weston->TopLevel("Form1");
    ASSERT_TRUE(shown) << "weston shows no top-level Form1";
    EXPECT_EQ(shown->app_id, "sphere");
    return;
  }
  EXPECT_EQ(program.x.Title(program.form), "Form1");
  EXPECT_EQ(client.x, 366);
  EXPECT_EQ(client.y, 133);
}

}  // namespace e2e
