#include "tests/e2e/e2e_support.h"

#include <string_view>

namespace e2e {
namespace {

// A CMake list: arguments separated by ';'.
Command FromList(std::string_view list) {
  Command command{{}, EnvironmentWith({})};
  for (std::size_t start = 0;;) {
    const std::size_t end = list.find(';', start);
    command.argv.emplace_back(list.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return command;
}

}  // namespace

Command SphereCommand() { return FromList(SPHERE_COMMAND); }
Command NoLayoutCommand() { return FromList(NO_LAYOUT_COMMAND); }

void PrintTo(const Figures& f, std::ostream* out) {
  *out << f.drawn << " drawn, " << f.blue10 << " blue 10, " << f.blue255
       << " blue 255, " << f.black << " black, x " << f.min_x << ".." << f.max_x
       << ", y " << f.min_y << ".." << f.max_y;
}

void SphereTest::SetUp() {
  sphere_ = std::make_unique<SphereProgram>(SphereCommand(), Options());
}

void SphereTest::TearDown() {
  if (!sphere_ || !sphere_->process.Running()) return;
  sphere_->x.RequestClose(sphere_->form);
  EXPECT_EQ(sphere_->process.WaitForExit(kExitTimeout), 0)
      << "closing the window; stderr: " << sphere_->process.Stderr();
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
