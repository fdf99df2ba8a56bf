#include "e2e/e2e_support.h"

#include <X11/keysym.h>

#include <filesystem>
#include <optional>

#include "e2e/driver/wine_support.h"

namespace e2e {
namespace {

const WineSetup kWine{WINE_RUN, WINE_PREFIX, SPHERE_WINDOWS_EXE};

std::string LinuxProgram(TestProgram program) {
  switch (program) {
    case TestProgram::kSphere:
      return SPHERE_COMMAND;
    case TestProgram::kNoLayout:
      return NO_LAYOUT_COMMAND;
    case TestProgram::kThrowing:
      return THROWING_COMMAND;
  }
  return {};
}

std::string WindowsProgram(TestProgram program) {
  switch (program) {
    case TestProgram::kSphere:
      return SPHERE_WINDOWS_EXE;
    case TestProgram::kNoLayout:
      return SPHERE_WINDOWS_PROGRAMS "/no_layout_program.exe";
    case TestProgram::kThrowing:
      return SPHERE_WINDOWS_PROGRAMS "/throwing_program.exe";
  }
  return {};
}

}  // namespace

Command CommandFor(ProgramKind kind, TestProgram program) {
  if (kind == ProgramKind::kLinux) {
    return {{LinuxProgram(program)}, EnvironmentWith({})};
  }
  WineSetup setup = kWine;
  setup.exe = WindowsProgram(program);
  return WineSphereCommand(setup);
}

std::optional<std::string> Unavailable(ProgramKind kind) {
  if (kind == ProgramKind::kWine &&
      !std::filesystem::is_regular_file(kWine.exe)) {
    return "no Windows build: " + kWine.exe +
           " is missing (cmake --preset windows && cmake --build --preset "
           "windows)";
  }
  return std::nullopt;
}

void PrepareToStart(ProgramKind kind) {
  if (kind == ProgramKind::kWine) PrepareWine(kWine);
}

void ExpectEnded(ProgramKind kind) {
  if (kind == ProgramKind::kWine) {
    EXPECT_TRUE(WaitForWineToEnd(kWine.prefix))
        << "Wine's processes did not end";
  }
}

std::string Unix(std::string text) {
  std::erase(text, '\r');
  return text;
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
  if (const auto reason = Unavailable(Program())) GTEST_SKIP() << *reason;
  ASSERT_NO_THROW(PrepareToStart(Program()));
  sphere_ = std::make_unique<SphereProgram>(CommandFor(Program(), Which()),
                                            Options());
  if (Program() == ProgramKind::kLinux) return;
  // Wine paints the form a moment after it maps it, in its theme's colour.
  const std::optional<platform::TColor> background =
      WaitForPaintedBackground(*sphere_);
  ASSERT_TRUE(background)
      << "the form never showed its background with the Draw button on it";
  background_ = *background;
}

void SphereTest::TearDown() {
  if (!sphere_) return;
  if (sphere_->process.Running()) {
    sphere_->x.RequestClose(sphere_->form);
    EXPECT_EQ(sphere_->process.WaitForExit(kExitTimeout), 0)
        << "closing the window; stderr: " << sphere_->process.Stderr();
  }
  sphere_.reset();
  ExpectEnded(Program());
}

void ExpectStoredWindow(SphereProgram& program) {
  EXPECT_EQ(program.x.Title(program.form), "Form1");
  const Rect client = program.Client();
  EXPECT_EQ(client.x, 366);
  EXPECT_EQ(client.y, 133);
  EXPECT_EQ(client.width, 650);
  EXPECT_EQ(client.height, 516);
}

}  // namespace e2e
