// The screen is judged only where it can show the program's picture: a
// window of another client over the drawing area, or a backdrop moved,
// shrunk or unmapped by one (as a window manager busy with a window whose
// ID the backdrop came to have would do), is named with its geometry
// instead of being read as pixels the program got wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

std::string Hex(Window window) {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  return id;
}

// What another client does; the words the refusal must hold.
struct InTheWayCase {
  const char* name;
  std::string (*act)(Display* other, Window backdrop, const Rect& area);
  friend void PrintTo(const InTheWayCase& c, std::ostream* out) {
    *out << c.name;
  }
};

std::string OnePixelOverTheDrawingArea(Display* other, Window,
                                       const Rect& area) {
  const Window w =
      XCreateSimpleWindow(other, DefaultRootWindow(other), area.x + 263,
                          area.y + 358, 1, 1, 0, 0, 0);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  XChangeWindowAttributes(other, w, CWOverrideRedirect, &attributes);
  XMapRaised(other, w);
  return "window " + Hex(w) + " (1 x 1 at " + std::to_string(area.x + 263) +
         ", " + std::to_string(area.y + 358) + ") lies above window";
}

std::string BackdropShrunkAndRaised(Display* other, Window backdrop,
                                    const Rect&) {
  XMoveResizeWindow(other, backdrop, 638, 499, 1, 1);
  XRaiseWindow(other, backdrop);
  return "the backdrop " + Hex(backdrop) +
         " (1 x 1 at 638, 499) does not cover the screen";
}

std::string BackdropUnmapped(Display* other, Window backdrop, const Rect&) {
  XUnmapWindow(other, backdrop);
  return "the backdrop " + Hex(backdrop) +
         " (1280 x 1024 at 0, 0) is not viewable";
}

class PictureCheckTest : public SphereTest,
                         public testing::WithParamInterface<InTheWayCase> {
 protected:
  SphereOptions Options() const override {
    return {.server = {}, .backdrop = true};
  }
};

TEST_P(PictureCheckTest, RefusesToJudgeThroughWhatLiesInTheWay) {
  ASSERT_EQ(sphere().WaitForDrawingArea(EmptyArea()), "") << "beforehand";
  Display* other = XOpenDisplay(sphere().server.DisplayName().c_str());
  ASSERT_NE(other, nullptr);
  const std::string expected =
      GetParam().act(other, sphere().backdrop, sphere().DrawingArea());
  XSync(other, False);

  try {
    sphere().ReadDrawingArea();
    ADD_FAILURE() << "read through it; expected: " << expected;
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(expected), std::string::npos)
        << error.what();
  }
  EXPECT_NE(sphere().WaitForDrawingArea(EmptyArea()).find(expected),
            std::string::npos);
  XCloseDisplay(other);
}

INSTANTIATE_TEST_SUITE_P(
    Others, PictureCheckTest,
    testing::Values(
        InTheWayCase{"OnePixelOverTheDrawingArea", OnePixelOverTheDrawingArea},
        InTheWayCase{"BackdropShrunkAndRaised", BackdropShrunkAndRaised},
        InTheWayCase{"BackdropUnmapped", BackdropUnmapped}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
