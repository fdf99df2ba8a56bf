// e2e_screenshot SPHERE OUTPUT.png: draws the sphere on a private X server
// and has ImageMagick's import write the window to OUTPUT.png.
#include <cstdio>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include "e2e/harness/picture.h"
#include "e2e/harness/sphere_program.h"

namespace {

void Run(const std::string& sphere_path, const std::string& output) {
  e2e::SphereProgram sphere({{sphere_path}, e2e::EnvironmentWith({})});
  sphere.ClickDraw();
  // An empty string means the drawing area came to match the drawn picture; otherwise it tells how
  // they differ, and no image is written.
  const std::string differences =
      sphere.WaitForDrawingArea(e2e::DrawnPicture());
  if (!differences.empty()) {
    throw std::runtime_error("the picture did not show: " + differences);
  }
  // import takes the window by its X ID in hex; even a 64-bit ID needs only 19 of these bytes, the
  // final null included.
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", sphere.form);
  e2e::ChildProcess import({{"import", "-display", sphere.server.DisplayName(),
                             "-window", id, output},
                            e2e::EnvironmentWith({})});
  // WaitForExit gives an empty optional on a timeout, which also compares unequal to 0, so a hung
  // import throws too.
  if (import.WaitForExit(e2e::kExitTimeout) != 0) {
    throw std::runtime_error("import failed: " + import.Stderr());
  }
  sphere.x.RequestClose(sphere.form);
  // The exit code is ignored, since the image is already written by now.
  sphere.process.WaitForExit(e2e::kExitTimeout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: e2e_screenshot SPHERE OUTPUT.png\n";
    return 2;
  }
  try {
    Run(argv[1], argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "e2e_screenshot: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
