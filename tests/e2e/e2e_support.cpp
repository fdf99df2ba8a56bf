#include "e2e/e2e_support.h"

#include <filesystem>
#include <optional>

#include "e2e/driver/wine_support.h"

namespace e2e {
namespace {

const WineSetup kWine{WINE_RUN, WINE_PREFIX, SPHERE_WINDOWS_EXE};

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
  if (Program() == ProgramKind::kLinux) {
    sphere_ = std::make_unique<SphereProgram>(SphereCommand(), Options());
    return;
  }
  if (!std::filesystem::is_regular_file(kWine.exe)) {
    GTEST_SKIP() << "no Windows build: " << kWine.exe
                 << " is missing (cmake --preset windows && cmake --build "
                    "--preset windows)";
  }
  ASSERT_NO_THROW(PrepareWine(kWine));
  sphere_ =
      std::make_unique<SphereProgram>(WineSphereCommand(kWine), Options());
  // Wine paints the form a moment after it maps it, in its theme's colour.
  const std::optional<platform::TColor> background =
      WaitForPaintedBackground(*sphere_);
  ASSERT_TRUE(background)
      << "the form never showed its background with the Draw button on it";
  background_ = *background;
}

void SphereTest::TearDown() {
  if (sphere_ && sphere_->process.Running()) {
    sphere_->x.RequestClose(sphere_->form);
    EXPECT_EQ(sphere_->process.WaitForExit(kExitTimeout), 0)
        << "closing the window; stderr: " << sphere_->process.Stderr();
  }
  if (sphere_ && Program() == ProgramKind::kWine) {
    sphere_.reset();
    EXPECT_TRUE(WaitForWineToEnd(kWine.prefix))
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
