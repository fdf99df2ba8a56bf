// The program over links other than the local socket, through a relay: by
// TCP, with a delay each way, with events split into packets of their own,
// and to servers that lack an extension. On each it starts with its window
// and icon, draws the picture exactly, and closes.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The icon's sizes; one request without BIG-REQUESTS holds all but the
// largest.
const std::vector<int> kEveryIcon = {256, 128, 64, 48, 32, 16};
const std::vector<int> kCoreRequestIcon = {128, 64, 48, 32, 16};

struct LinkCase {
  const char* name;
  RelayOptions relay;
  std::vector<int> icon = kEveryIcon;
  friend void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }
};

class LinkTest : public ProgramCaseTest<LinkCase> {
 protected:
  SphereOptions Options() const override {
    SphereOptions options;
    options.relay = TestCase().relay;
    return options;
  }
};

TEST_P(LinkTest, StartsDrawsExactlyAndCloses) {
  ExpectStoredWindow(sphere());
  EXPECT_EQ(sphere().x.IconWidths(sphere().form), TestCase().icon);
  EXPECT_TRUE(CaptionShows(sphere())) << "no caption";

  const auto start = Clock::now();
  sphere().ClickDraw();
  EXPECT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
  RecordProperty("draw_ms", static_cast<int>((Clock::now() - start) / 1ms));
  EXPECT_EQ(sphere().process.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkTest,
    testing::Combine(
        testing::Values(kLinuxProgram, kArm64Program),
        testing::Values(LinkCase{"Tcp", {}}, LinkCase{"Slow", {.delay = 20ms}},
                        LinkCase{"EventsApart", {.split_events = true}},
                        LinkCase{"NoBigRequests",
                                 {.hidden_extensions = {"BIG-REQUESTS"}},
                                 kCoreRequestIcon},
                        LinkCase{"NoRender", {.hidden_extensions = {"RENDER"}}},
                        LinkCase{"NoXkb",
                                 {.hidden_extensions = {"XKEYBOARD"}}})),
    ProgramCaseName());

// What the tests above take from the relay: it hides what it is told to,
// delays each way, and counts the waits of a client that asks ahead once.
TEST(RelayTest, HidesExtensionsDelaysAndCountsRoundTrips) {
  const XServer server;
  XRelay relay(
      server.DisplayName(),
      {.hidden_extensions = {"BIG-REQUESTS", "RENDER"}, .delay = 20ms});
  Display* display = XOpenDisplay(relay.DisplayName().c_str());
  ASSERT_TRUE(display) << "cannot open " << relay.DisplayName();
  int opcode, event, error;
  EXPECT_FALSE(XQueryExtension(display, "RENDER", &opcode, &event, &error));
  EXPECT_TRUE(XQueryExtension(display, "XTEST", &opcode, &event, &error));
  EXPECT_EQ(XExtendedMaxRequestSize(display), 0);

  long trips = relay.RoundTrips();
  const auto start = Clock::now();
  XSync(display, False);
  EXPECT_GE(Clock::now() - start, 40ms) << "a round trip through the delays";
  EXPECT_EQ(relay.RoundTrips(), trips + 1);

  trips = relay.RoundTrips();
  char* names[] = {const_cast<char*>("WM_PROTOCOLS"),
                   const_cast<char*>("WM_DELETE_WINDOW"),
                   const_cast<char*>("_NET_WM_PING")};
  Atom atoms[3];
  XInternAtoms(display, names, 3, False, atoms);
  EXPECT_EQ(relay.RoundTrips(), trips + 1) << "three requests sent ahead";
  XCloseDisplay(display);
}

}  // namespace
}  // namespace e2e
