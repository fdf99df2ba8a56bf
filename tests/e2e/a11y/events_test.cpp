// The events a caching screen reader lives on: as the focus leaves the
// window and comes back, the window's deactivation and activation first,
// then the focus of its button, each state change in the cache by the time
// it is heard.
#include <string>
#include <vector>

#include "e2e/a11y/accessibility_test.h"
#include "e2e/harness/wait.h"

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

// Minimised by the window manager, and restored: the frame reads iconified
// meanwhile, with an event each way.
class MinimisedEventsTest : public AccessibilityTest {
 protected:
  bool WindowManager() const override { return true; }
};

TEST_F(MinimisedEventsTest, TellTheFrameIconifiedAndRestored) {
  sphere().CatchUp();
  EventProbe probe(desktop(), AppName(), 2, {"object:state-changed:iconified"});
  sphere().x.Minimise(sphere().form);
  std::string tree;
  EXPECT_TRUE(WaitUntil(
      [&] {
        tree = Objects();
        return tree.find("frame 'Form1' [enabled,iconified,resizable,") !=
               std::string::npos;
      },
      kDrawTimeout))
      << tree;
  sphere().x.Activate(sphere().form, true);
  ASSERT_TRUE(probe.WaitForCache()) << testing::PrintToString(probe.Events());
  // The events alone: the cache's states of the frame are of the events
  // the probe listens to, not the activation's.
  std::vector<std::string> events;
  for (const std::string& event : probe.Events()) {
    events.push_back(event.substr(0, event.find(" [")));
  }
  EXPECT_EQ(events, (std::vector<std::string>{
                        "object:state-changed:iconified 1 frame 'Form1'",
                        "object:state-changed:iconified 0 frame 'Form1'"}));
  EXPECT_TRUE(WaitUntil(
      [&] {
        tree = Objects();
        return tree.find("frame 'Form1' [active,enabled,resizable,") !=
               std::string::npos;
      },
      kDrawTimeout))
      << tree;
}

}  // namespace
}  // namespace e2e
