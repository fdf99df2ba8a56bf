// Storms of input while the Draw command runs: hundreds of clicks on Draw,
// windows mapped and unmapped over the picture and the button, and resizes
// all queue up behind the drawing. Each click must draw once more, memory
// must stay flat, the picture must end exact, and a close request queued
// behind a storm must still end the program with exit code 0.
//
// Draws are counted by what the program writes: a Draw sends the same
// 349,046 points, over a megabyte, each time, while all else a click
// makes it send (button repaints) comes to a few hundred bytes. So the
// bytes written over a storm, divided by those of one click, round to
// the number of Draws, however the drawing and the storm interleave.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "e2e/e2e_support.h"
#include "e2e/harness/comparison.h"
#include "e2e/harness/process_stats.h"
#include "e2e/harness/wait.h"

namespace e2e {
namespace {

constexpr platform::TColor kCoverColour = platform::RGBToColor(255, 0, 255);
// Sizes that keep the Draw button inside the window, so that no click
// misses it; the smaller one cuts the drawing area off.
constexpr int kSizes[2][2] = {{640, 300}, {900, 700}};
// What the program may gain over a storm: Xlib keeps the event queue it
// grew while the program was busy drawing (some hundreds of events of 200
// bytes; 80 to 130 kB in all were seen). A leak of 3 kB a click fails.
constexpr long kMemorySlackKb = 512;
// AddressSanitizer keeps freed memory in quarantine, so a sanitized program
// grows without leaking; LeakSanitizer checks for leaks there instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryTellsLeaks = false;
#else
constexpr bool kResidentMemoryTellsLeaks = true;
#endif

struct Storm {
  int clicks;   // on Draw, one per round
  int covers;   // windows mapped over the window and unmapped again
  int resizes;  // between two sizes, the last back to the form's own
};

// Waits until `done` for as long as the program keeps writing (drawing);
// false once it has written nothing for `stall`. The bound is against a
// hang, not on the total, which a slow machine may make long.
template <typename Done>
bool WaitWhileWriting(pid_t pid, Done&& done, std::chrono::milliseconds stall) {
  for (;;) {
    const long long written = BytesWritten(pid);
    if (!WaitUntil([&] { return done() || BytesWritten(pid) != written; },
                   stall)) {
      return false;
    }
    if (done()) return true;
  }
}

class StormTest : public SphereTest {
 protected:
  // What the window showed stays on the screen after the program ends.
  SphereOptions Options() const override {
    SphereOptions options;
    options.backdrop = true;
    return options;
  }

  // Returns once the program has handled every event sent to it so far.
  // The harness's CatchUp gives up after a fixed time, which the Draws a
  // storm queues may outlast on a slow machine: this asks again for as
  // long as the program keeps drawing.
  void CatchUp() {
    const pid_t pid = sphere().process.Pid();
    for (;;) {
      const long long written = BytesWritten(pid);
      try {
        sphere().CatchUp();
        return;
      } catch (const std::runtime_error& error) {
        ASSERT_NE(BytesWritten(pid), written)
            << error.what() << "; stderr: " << sphere().process.Stderr();
      }
    }
  }

  // Every round ends with its click, so that the last thing queued is a
  // Draw, which makes the picture whole again after the last resize.
  void Raise(const Storm& storm) {
    const Rect client = sphere().Client();
    // Inside the picture; over the picture's right and the button, under
    // the pointer, which sends the button exposures and crossings too.
    const Rect covers[] = {
        {client.x + 150, client.y + 150, 200, 120},
        {client.x + 400, client.y, 260, 140},
    };
    for (int round = 0; round < storm.clicks; ++round) {
      if (round < storm.covers) {
        sphere().x.Destroy(sphere().x.Cover(covers[round % 2], kCoverColour));
      }
      if (round < storm.resizes) {
        const bool last = round == storm.resizes - 1;
        sphere().x.Resize(sphere().form,
                          last ? client.width : kSizes[round % 2][0],
                          last ? client.height : kSizes[round % 2][1]);
      }
      sphere().ClickDraw();
    }
  }
};

TEST_F(StormTest, EveryQueuedClickDrawsOnceAndACloseBehindAStormEndsCleanly) {
  const pid_t pid = sphere().process.Pid();
  // The first Draw makes the pens; the second is the one to count by.
  sphere().ClickDraw();
  ASSERT_NO_FATAL_FAILURE(CatchUp());
  const long long before_one = BytesWritten(pid);
  sphere().ClickDraw();
  ASSERT_NO_FATAL_FAILURE(CatchUp());
  const long long one_click = BytesWritten(pid) - before_one;
  ASSERT_EQ(sphere().WaitForDrawingArea(DrawnPicture()), "");
  const long memory_before = ResidentKilobytes(pid);
  ASSERT_GT(memory_before, 0);

  const Storm first{200, 200, 100};
  const long long before_storm = BytesWritten(pid);
  Raise(first);
  ASSERT_NO_FATAL_FAILURE(CatchUp());
  const long long storm_bytes = BytesWritten(pid) - before_storm;
  EXPECT_EQ(std::llround(static_cast<double>(storm_bytes) / one_click),
            first.clicks)
      << storm_bytes << " bytes written, " << one_click << " for one click";
  EXPECT_EQ(sphere().WaitForDrawingArea(DrawnPicture()), "");
  ASSERT_TRUE(sphere().process.Running()) << sphere().process.Stderr();
  EXPECT_EQ(sphere().process.Stderr(), "");
  const long memory_after = ResidentKilobytes(pid);
  RecordProperty("bytes_per_click", std::to_string(one_click));
  RecordProperty("storm_bytes", std::to_string(storm_bytes));
  RecordProperty("vm_rss_kb_before", std::to_string(memory_before));
  RecordProperty("vm_rss_kb_after", std::to_string(memory_after));
  if (kResidentMemoryTellsLeaks) {
    EXPECT_LE(memory_after, memory_before + kMemorySlackKb)
        << "VmRSS " << memory_before << " kB before the storm";
  }

  const Rect area = sphere().DrawingArea();  // the window goes
  Raise({50, 50, 20});
  sphere().x.RequestClose(sphere().form);
  ASSERT_TRUE(WaitWhileWriting(
      pid, [&] { return !sphere().process.Running(); }, kDrawTimeout));
  EXPECT_EQ(sphere().process.WaitForExit(kExitTimeout), 0);
  EXPECT_EQ(sphere().process.Stderr(), "");
  EXPECT_EQ(Compare(sphere().ReadScreen(area), DrawnPicture()), "");
}

}  // namespace
}  // namespace e2e
