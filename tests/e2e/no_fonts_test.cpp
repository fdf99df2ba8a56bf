// With no font that fontconfig knows of, the Linux program still starts:
// its caption and its error box fall back on the core font that every X
// server has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/harness/x_server.h"
#include "e2e/harness/x_session.h"

namespace e2e {
namespace {

// FONTCONFIG_FILE naming a configuration with no font directory in it.
std::string NoFontsSetting() { return "FONTCONFIG_FILE=" NO_FONTS_CONFIG; }

class NoFontsTest : public SphereTest {
 protected:
  std::vector<std::string> Environment() const override {
    return {NoFontsSetting()};
  }
};

TEST_F(NoFontsTest, StartsWithACaptionAndDrawsThePicture) {
  EXPECT_TRUE(CaptionShows(sphere())) << "no caption";

  sphere().ClickDraw();
  ASSERT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
  EXPECT_EQ(FiguresOf(sphere().ReadDrawingArea(), Background()),
            (Figures{131643, 11850, 394, 116, 46, 454, 48, 456}));
  EXPECT_EQ(sphere().process.Stderr(), "");
}

TEST(NoFontsErrorBoxTest, ShowsItsMessage) {
  const XServer server;
  XSession x(server.DisplayName());
  Command command = CommandFor(ProgramKind::kLinux, TestProgram::kNoLayout);
  command.environment = EnvironmentWith({NoFontsSetting()});
  ChildProcess program(OnDisplay(command, server.DisplayName()));

  const auto box = x.FindWindow("no_layout_program", kWindowTimeout);
  ASSERT_TRUE(box) << "no error box; stderr: " << program.Stderr();
  x.CatchUp(*box);
  // Three lines of message above the OK button.
  const Rect shown = x.ClientRect(*box);
  EXPECT_GT(DarkPixels(x.ReadScreen(
                {shown.x, shown.y, shown.width, shown.height / 2})),
            300)
      << "no message";
  Dismiss(x, *box, Dismissal::kReturn);
  EXPECT_EQ(program.WaitForExit(kExitTimeout), 1);
  EXPECT_TRUE(program.Stderr().starts_with("Form resource TForm2 not found."))
      << program.Stderr();
}

}  // namespace
}  // namespace e2e
