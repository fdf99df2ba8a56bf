// A whole session as a user has it: three draws, the picture covered and
// shown again, the window resized, then closed; and one on Wayland.
// SPHERE_E2E_WRAPPER, when set, goes in front of the program's command line
// (split at spaces), so that the same session runs under Valgrind.
//
// Each draw after the first starts with part of the picture back to the
// background (uncovered, or cut off by the resize), so that it has
// something to show. Those parts hold what a draw paints last (it goes
// column by column from the left): the picture shows whole only once the
// draw is done, even where the wait cannot ask the program whether it has
// caught up (_NET_WM_PING).
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

constexpr platform::TColor kCoverColour = platform::RGBToColor(255, 0, 255);
// In drawing area coordinates: over the picture's right part.
constexpr Rect kCovered{330, 120, kDrawingArea.width - 330, 260};
// Shrunk to this, the window cuts off the picture's right and bottom parts
// (and the Draw button, clicked again only once the window has grown back).
constexpr int kShrunkWidth = 400, kShrunkHeight = 400;

std::vector<std::string> Wrapper() {
  std::vector<std::string> words;
  if (const char* text = std::getenv("SPHERE_E2E_WRAPPER")) {
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
  }
  return words;
}

Command WrappedSphereCommand() {
  Command command = CommandFor(ProgramKind::kLinux);
  std::vector<std::string> argv = Wrapper();
  argv.insert(argv.end(), command.argv.begin(), command.argv.end());
  command.argv = std::move(argv);
  return command;
}

// DrawnPicture() with `rect` set to `colour`.
Image PictureWith(const Rect& rect, platform::TColor colour) {
  Image image = DrawnPicture();
  Fill(image, rect, colour);
  return image;
}

// The window empty, then drawn; covered over the picture's right part and
// shown again, which then shows `uncovered`; drawn again.
void TwoDrawsAndACover(SphereProgram& sphere, const Image& uncovered) {
  const Rect client = sphere.Client();
  ASSERT_EQ(sphere.WaitForDrawingArea(
                Image(kDrawingArea.width, kDrawingArea.height, kBackground)),
            "")
      << "before the first draw";
  sphere.ClickDraw();
  ASSERT_EQ(sphere.WaitForDrawingArea(DrawnPicture()), "") << "first draw";

  const Window cover = sphere.x.Cover(
      {client.x + kDrawingArea.x + kCovered.x,
       client.y + kDrawingArea.y + kCovered.y, kCovered.width, kCovered.height},
      kCoverColour);
  ASSERT_EQ(sphere.WaitForDrawingArea(PictureWith(kCovered, kCoverColour)), "")
      << "while covered";
  sphere.x.Destroy(cover);
  ASSERT_EQ(sphere.WaitForDrawingArea(uncovered), "") << "once uncovered";

  sphere.ClickDraw();
  ASSERT_EQ(sphere.WaitForDrawingArea(DrawnPicture()), "") << "second draw";
}

TEST(SessionTest, ThreeDrawsACoverAndAResizeThenCloseEndsWithExitCode0) {
  SphereProgram sphere(WrappedSphereCommand());
  const Rect client = sphere.Client();
  // X keeps nothing of what a window showed: uncovered, the picture's
  // covered part shows the background.
  ASSERT_NO_FATAL_FAILURE(
      TwoDrawsAndACover(sphere, PictureWith(kCovered, kBackground)));

  sphere.x.Resize(sphere.form, kShrunkWidth, kShrunkHeight);
  const Rect kept =
      Intersect(kDrawingArea, {0, 0, kShrunkWidth, kShrunkHeight});
  ASSERT_EQ(sphere.WaitForDrawingArea(
                Crop(DrawnPicture(), {0, 0, kept.width, kept.height})),
            "")
      << "shrunk";
  sphere.x.Resize(sphere.form, client.width, client.height);
  Image grown_back = DrawnPicture();
  Fill(grown_back, {kept.width, 0, kDrawingArea.width, kDrawingArea.height},
       kBackground);
  Fill(grown_back, {0, kept.height, kDrawingArea.width, kDrawingArea.height},
       kBackground);
  ASSERT_EQ(sphere.WaitForDrawingArea(grown_back), "") << "grown back";

  sphere.ClickDraw();
  ASSERT_EQ(sphere.WaitForDrawingArea(DrawnPicture()), "") << "third draw";

  sphere.x.RequestClose(sphere.form);
  EXPECT_EQ(sphere.process.WaitForExit(kExitTimeout), 0)
      << "stderr: " << sphere.process.Stderr();
  EXPECT_EQ(sphere.process.Stdout(), "");
  // A wrapper such as Valgrind may report on stderr; its exit code says
  // whether it found anything.
  if (Wrapper().empty()) {
    EXPECT_EQ(sphere.process.Stderr(), "");
  }
}

// The same user on Wayland, under weston: two draws, the window covered
// and shown again, then closed by its own close box. weston keeps what
// the window shows, so that uncovered it shows the picture whole.
TEST(SessionTest, OnWaylandTwoDrawsACoverThenTheCloseBoxEndsWithExitCode0) {
  SphereOptions options;
  options.wayland = true;
  SphereProgram sphere(WrappedSphereCommand(), options);
  const Rect client = sphere.Client();
  ASSERT_NO_FATAL_FAILURE(TwoDrawsAndACover(sphere, DrawnPicture()));

  const Point close_box = CloseBoxOf(client);
  sphere.Click(close_box.x, close_box.y);
  EXPECT_EQ(sphere.process.WaitForExit(kExitTimeout), 0)
      << "stderr: " << sphere.process.Stderr();
  EXPECT_EQ(sphere.process.Stdout(), "");
  if (Wrapper().empty()) {
    EXPECT_EQ(sphere.process.Stderr(), "");
  }
}

}  // namespace
}  // namespace e2e
