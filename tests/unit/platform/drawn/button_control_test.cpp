#include "drawn/button_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::drawn {
namespace {

// A button that counts its clicks and keeps the look it last painted.
class CountingButton final : public ButtonControl, private ButtonEvents {
 public:
  CountingButton() : ButtonControl(static_cast<ButtonEvents&>(*this)) {}
  int clicks = 0;
  int paints = 0;
  ButtonLook painted;

 private:
  void Clicked() override { ++clicks; }
  void GotFocus() override {}
  void Paint(const ButtonLook& look) override {
    ++paints;
    painted = look;
  }
  void ShowPainted() override {}
};

// One step of what the user does: a letter each. o / x: the pointer comes
// over the button / leaves it; d / u: the mouse button goes down / up
// (inside while the pointer is over); S / s: Space down / up; R / r: Return
// down / up; l: the window loses the keyboard.
void Play(CountingButton& button, const std::string& steps) {
  bool over = false;
  for (const char step : steps) {
    switch (step) {
      case 'o':
      case 'x':
        over = step == 'o';
        button.PointerOver(over);
        break;
      case 'd':
        button.MouseDown();
        break;
      case 'u':
        button.MouseUp(over);
        break;
      case 'S':
      case 's':
        button.Key(kKeySpace, step == 'S');
        break;
      case 'R':
      case 'r':
        button.Key(kKeyReturn, step == 'R');
        break;
      case 'l':
        button.ReleaseKeys();
        break;
    }
  }
}

struct ClickCase {
  const char* steps;
  int clicks;
  bool pressed;  // as it shows at the end
};

TEST(ButtonControl, ClicksAsADesktopButtonDoes) {
  const ClickCase cases[] = {
      {"odu", 1, false},    // a click
      {"odxu", 0, false},   // let go outside
      {"odxou", 1, false},  // and back inside before letting go
      {"od", 0, true},      // held: shows pressed
      {"odx", 0, false},    // held outside: shows released
      {"du", 0, false},     // the pointer never over it
      {"S", 0, true},       // Space shows pressed...
      {"Ss", 1, false},     // ...and clicks on its release
      {"SSSSs", 1, false},  // held, repeating: one click
      {"Sls", 0, false},    // came up elsewhere: no click
      {"R", 1, false},      // Return clicks on its press
      {"RRRRr", 1, false},  // held, repeating: one click
      {"RrRr", 2, false},   // pressed twice
      {"Rlr", 1, false},    // the keyboard going changes nothing after
      {"RlR", 2, false},    // and a press after that clicks again
      {"s", 0, false},      // a release whose press came elsewhere
      {"x", 0, false},
  };
  for (const ClickCase& c : cases) {
    CountingButton button;
    Play(button, c.steps);
    EXPECT_EQ(button.clicks, c.clicks) << c.steps;
    EXPECT_EQ(button.painted.pressed, c.pressed) << c.steps;
  }
}

TEST(ButtonControl, RepaintsOnlyWhenItsLookChanges) {
  CountingButton button;
  Play(button, "oooSSSS");
  // Hot, then pressed: two looks, two paints.
  EXPECT_EQ(button.paints, 2);
  EXPECT_TRUE(button.painted.hot);
  EXPECT_TRUE(button.painted.pressed);
}

}  // namespace
}  // namespace platform::drawn
