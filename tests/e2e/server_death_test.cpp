// The X server dies under the program: it must say so in one line on
// stderr and end with a failure code of its own, neither crashing nor
// hanging. Killed in the middle of a drawing, the server leaves the
// program writing to it; killed while the program is idle, waiting for an
// event.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "e2e/e2e_support.h"
#include "e2e/harness/process_stats.h"
#include "e2e/harness/wait.h"

namespace e2e {
namespace {

// A Draw sends this many points, each at least 4 bytes of a request.
constexpr long long kLeastBytesPerDraw = 349046LL * 4;

struct DeathCase {
  const char* name;
  // Clicks on Draw queued before the kill. Each Draw keeps the program
  // drawing for far longer than it takes to see its first pixels and kill
  // the server, so with these queued the kill lands mid-drawing.
  int clicks;
};

class ServerDeathTest : public testing::TestWithParam<DeathCase> {};

TEST_P(ServerDeathTest, PrintsOneLineAndExitsWithAFailureCode) {
  XServer server;
  ChildProcess sphere(
      OnDisplay(CommandFor(ProgramKind::kLinux), server.DisplayName()));
  {
    // Ours goes before the server does: Xlib ends a process whose
    // connection is lost.
    XSession x(server.DisplayName());
    const auto form = x.FindWindow("Form1", kWindowTimeout);
    ASSERT_TRUE(form) << "stderr: " << sphere.Stderr();
    x.Focus(*form);
    const Rect client = x.ClientRect(*form);
    for (int i = 0; i < GetParam().clicks; ++i) {
      x.Click(client.x + kDrawButton.x + kDrawButton.width / 2,
              client.y + kDrawButton.y + kDrawButton.height / 2);
    }
    if (GetParam().clicks > 0) {
      const Rect area{client.x + kDrawingArea.x, client.y + kDrawingArea.y,
                      kDrawingArea.width, kDrawingArea.height};
      ASSERT_TRUE(
          WaitUntil([&] { return FiguresOf(x.ReadScreen(area)).drawn > 0; },
                    kDrawTimeout))
          << "the drawing did not start";
      // Fewer bytes written than the queued Draws take: they are not done,
      // and a program with a Draw to do is drawing.
      ASSERT_LT(BytesWritten(sphere.Pid()),
                GetParam().clicks * kLeastBytesPerDraw);
    }
  }

  const auto killed = std::chrono::steady_clock::now();
  server.Kill();
  const auto code = sphere.WaitForExit(kExitTimeout);
  const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - killed);
  RecordProperty("exit_delay_ms", static_cast<int>(delay.count()));

  ASSERT_TRUE(code) << "still running " << delay.count()
                    << " ms after the server died";
  EXPECT_NE(*code, 0);
  EXPECT_LT(*code, 128) << "ended by signal " << *code - 128;
  const std::string error = sphere.Stderr();
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  // Ours, not Xlib's: it names the program, as its other messages do.
  EXPECT_TRUE(error.starts_with("sphere: ")) << error;
  EXPECT_TRUE(error.ends_with('\n')) << error;
  EXPECT_NE(error.find(server.DisplayName()), std::string::npos) << error;
  EXPECT_EQ(sphere.Stdout(), "");
}

INSTANTIATE_TEST_SUITE_P(When, ServerDeathTest,
                         testing::Values(DeathCase{"WhileDrawing", 100},
                                         DeathCase{"WhileIdle", 0}),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e
