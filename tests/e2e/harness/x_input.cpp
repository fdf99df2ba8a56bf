/*
 * Fakes pointer and key input through XTest, with a sync after each action so that the server has
 * taken it in before the call returns.
 */
#include "e2e/harness/x_input.h"

#include <X11/extensions/XTest.h>

#include <stdexcept>

namespace e2e {

void XInput::Click(int root_x, int root_y) {
  MovePointer(root_x, root_y);
  XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
  XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
  XSync(display_, False);
}

void XInput::MovePointer(int root_x, int root_y) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), root_x, root_y,
                       CurrentTime);
  XSync(display_, False);
}

void XInput::PressKey(unsigned long keysym) {
  FakeKey(keysym, true);
  FakeKey(keysym, false);
}

void XInput::KeyDown(unsigned long keysym) { FakeKey(keysym, true); }
void XInput::KeyUp(unsigned long keysym) { FakeKey(keysym, false); }

void XInput::FakeKey(unsigned long keysym, bool down) {
  // The key is looked up by keysym alone and no modifier is added, so a keysym that needs Shift is
  // sent without it.
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  if (code == 0) throw std::runtime_error("no key for that keysym");
  XTestFakeKeyEvent(display_, code, down, CurrentTime);
  XSync(display_, False);
}

}  // namespace e2e
