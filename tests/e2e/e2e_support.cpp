#include "e2e/e2e_support.h"

#include <filesystem>
#include <optional>

#include "e2e/driver/wait.h"
#include "e2e/driver/wine_support.h"

namespace e2e {
namespace {

const WineSetup kWine32{WINE_RUN, "win32", WINE32_PREFIX, SPHERE_WINDOWS_EXE};
const WineSetup kWine64{WINE_RUN, "win64", WINE64_PREFIX,
                        SPHERE_WINDOWS_X64_EXE};

bool UnderWine(ProgramKind kind) {
  return kind == ProgramKind::kWine32 || kind == ProgramKind::kWine64;
}
const WineSetup& WineOf(ProgramKind kind) {
  return kind == ProgramKind::kWine64 ? kWine64 : kWine32;
}

// The program of another build that a test runs, and the preset that
// builds it.
struct OtherBuild {
  const char* what;
  const char* program;
  const char* preset;
};
std::optional<OtherBuild> OtherBuildOf(ProgramKind kind) {
  switch (kind) {
    case ProgramKind::kWine32:
      return OtherBuild{"32-bit Windows", SPHERE_WINDOWS_EXE, "windows"};
    case ProgramKind::kWine64:
      return OtherBuild{"64-bit Windows", SPHERE_WINDOWS_X64_EXE,
                        "windows-x64"};
    case ProgramKind::kArm64:
      return OtherBuild{"arm64", SPHERE_ARM64_PROGRAM, "arm64"};
    case ProgramKind::kLinux:
      break;
  }
  return std::nullopt;
}

// How a test starts its program. The arm64 one runs here through qemu's
// user-mode emulation.
Command CommandOf(ProgramKind kind) {
  switch (kind) {
    case ProgramKind::kLinux:
      return SphereCommand();
    case ProgramKind::kArm64:
      return {{ARM64_EMULATOR, SPHERE_ARM64_PROGRAM}, EnvironmentWith({})};
    case ProgramKind::kWine32:
    case ProgramKind::kWine64:
      break;
  }
  return WineSphereCommand(WineOf(kind));
}

}  // namespace

Command SphereCommand() { return {{SPHERE_COMMAND}, EnvironmentWith({})}; }
Command NoLayoutCommand() { return {{NO_LAYOUT_COMMAND}, EnvironmentWith({})}; }

void PrintTo(const Figures& f, std::ostream* out) {
  *out << f.drawn << " drawn, " << f.blue10 << " blue 10, " << f.blue255
       << " blue 255, " << f.black << " black, x " << f.min_x << ".." << f.max_x
       << ", y " << f.min_y << ".." << f.max_y;
}

Image SphereTest::EmptyArea() const {
  return Image(kDrawingArea.width, kDrawingArea.height, background_);
}

void SphereTest::SetUp() {
  if (const auto build = OtherBuildOf(Program());
      build && !std::filesystem::is_regular_file(build->program)) {
    GTEST_SKIP() << "no " << build->what << " build: " << build->program
                 << " is missing (cmake --preset " << build->preset
                 << " && cmake --build --preset " << build->preset << ")";
  }
  if (UnderWine(Program())) {
    ASSERT_NO_THROW(PrepareWine(WineOf(Program())));
  }
  sphere_ = std::make_unique<SphereProgram>(CommandOf(Program()), Options());
  if (!UnderWine(Program())) return;
  // Wine paints the form a moment after it maps it, in its theme's colour.
  std::optional<platform::TColor> background;
  ASSERT_TRUE(WaitUntil(
      [&] {
        background = PaintedBackground(sphere_->x, sphere_->form);
        return background.has_value();
      },
      kWindowTimeout))
      << "the form never showed its background with the Draw button on it";
  background_ = *background;
}

void SphereTest::TearDown() {
  if (sphere_ && sphere_->process.Running()) {
    sphere_->x.RequestClose(sphere_->form);
    EXPECT_EQ(sphere_->process.WaitForExit(kExitTimeout), 0)
        << "closing the window; stderr: " << sphere_->process.Stderr();
  }
  if (sphere_ && UnderWine(Program())) {
    sphere_.reset();
    EXPECT_TRUE(WaitForWineToEnd(WineOf(Program()).prefix))
        << "Wine's processes did not end";
  }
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
