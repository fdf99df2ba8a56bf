// TForm1 as the program makes it, from its stored layout, on a widget set
// without a display: what the layout binds, and what a click on Draw
// writes to the window.
#include "app/tform1.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fake_widget_set.h"
#include "platform/application.h"
#include "render/drawing_area.h"
#include "render/sphere.h"

namespace {

using testing_support::FakeWidgetSet;
using Write = FakeWidgetSet::Form::Write;

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What the renderer writes for a 501 x 504 area at 9, 8 of the form.
class ShiftedRecording final : public render::DrawingArea {
 public:
  int Width() const override { return 501; }
  int Height() const override { return 504; }
  void SetPixel(int x, int y, platform::TColor colour) override {
    writes.push_back({9 + x, 8 + y, colour});
  }
  std::vector<Write> writes;
};

class TForm1Test : public testing::Test {
 protected:
  void SetUp() override {
    widgets.resources["TFORM1"] = ReadFile(SPHERE_LAYOUT);
    platform::Application = &application;
    platform::RequireDerivedFormResource = true;
    application.CreateForm(Form1);
  }
  void TearDown() override {
    platform::Application = nullptr;
    platform::RequireDerivedFormResource = false;
  }

  FakeWidgetSet widgets;
  platform::TApplication application{widgets};
};

TEST_F(TForm1Test, IsBuiltAsItsLayoutSays) {
  ASSERT_NE(Form1, nullptr);
  EXPECT_EQ(Form1->Caption(), "Form1");
  EXPECT_EQ(Form1->BoundsRect(), (platform::Bounds{366, 133, 650, 516}));
  ASSERT_NE(Form1->PaintBox1, nullptr);
  EXPECT_EQ(Form1->PaintBox1->BoundsRect(), (platform::Bounds{9, 8, 501, 504}));
  ASSERT_NE(Form1->Button1, nullptr);
  EXPECT_EQ(Form1->Button1->BoundsRect(), (platform::Bounds{528, 8, 107, 41}));
  EXPECT_EQ(Form1->Button1->Caption(), "Draw");
  EXPECT_TRUE(static_cast<bool>(Form1->Button1->OnClick));
}

TEST_F(TForm1Test, ADrawWritesEveryPointAtOnceOntoTheWindow) {
  ShiftedRecording expected;
  render::DrawSphere([&](double x, double y, double z) {
    render::PlotPoint(expected, x, y, z);
  });
  ASSERT_EQ(expected.writes.size(), 349046u);

  // Through the native button, as the widget set reports a click.
  widgets.forms[0]->buttons[0]->events->Clicked();
  const std::vector<Write>& written = widgets.forms[0]->writes;
  ASSERT_EQ(written.size(), expected.writes.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    ASSERT_EQ(written[i], expected.writes[i]) << "write " << i;
  }
}

TEST(Form1, IsClearedWhenTheApplicationFreesItsForm) {
  FakeWidgetSet widgets;
  widgets.resources["TFORM1"] = ReadFile(SPHERE_LAYOUT);
  {
    platform::TApplication application(widgets);
    application.CreateForm(Form1);
    ASSERT_NE(Form1, nullptr);
  }
  EXPECT_EQ(Form1, nullptr);
}

}  // namespace
