// The events a caching screen reader lives on: as the focus leaves the
// window and comes back, the window's deactivation and activation first,
// then the focus of its button, each state change in the cache by the time
// it is heard.
#include <string>
#include <vector>

#include "e2e/a11y/accessibility_test.h"

namespace e2e {
namespace {

using EventsTest = AccessibilityTest;

constexpr const char* kFrameStates =
    "enabled,resizable,sensitive,showing,visible";
constexpr const char* kButtonStates =
    "enabled,focusable,sensitive,showing,visible";

TEST_F(EventsTest, TellTheFocusLeavingAndComingBackInOrder) {
  // The program has handled its first focus before the probe starts.
  sphere().CatchUp();
  EventProbe probe(desktop(), AppName(), 6);
  FocusElsewhere();
  sphere().CatchUp();
  sphere().x.Focus(sphere().form);
  ASSERT_TRUE(probe.WaitForCache()) << testing::PrintToString(probe.Events());
  EXPECT_EQ(
      probe.Events(),
      (std::vector<std::string>{
          "window:deactivate 0 frame 'Form1'",
          std::string("object:state-changed:active 0 frame 'Form1' [") +
              kFrameStates + "]",
          std::string("object:state-changed:focused 0 push button 'Draw' [") +
              kButtonStates + "]",
          "window:activate 0 frame 'Form1'",
          "object:state-changed:active 1 frame 'Form1' "
          "[active,enabled,resizable,sensitive,showing,visible]",
          "object:state-changed:focused 1 push button 'Draw' "
          "[enabled,focusable,focused,sensitive,showing,visible]"}));
  EXPECT_EQ(probe.Cache(),
            (std::vector<std::string>{
                "application 'sphere' []",
                "frame 'Form1' [active,enabled,resizable,sensitive,showing,"
                "visible]",
                "drawing area '' [enabled,sensitive,showing,visible]",
                "push button 'Draw' [enabled,focusable,focused,sensitive,"
                "showing,visible]"}));
}

}  // namespace
}  // namespace e2e
