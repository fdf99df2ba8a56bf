#pragma once

#include <X11/Xlib.h>

#include "e2e/harness/x_connection.h"

namespace e2e {

// What a user does on a connection's server, through XTest.
class XInput {
 public:
  explicit XInput(XConnection& connection) : display_(connection.display()) {}

  // Moves the pointer there and clicks button 1.
  void Click(int root_x, int root_y);
  // Moves the pointer there, nothing more.
  void MovePointer(int root_x, int root_y);
  void PressKey(unsigned long keysym);
  // Holds a key down, or lets it up; held, the server repeats it.
  void KeyDown(unsigned long keysym);
  void KeyUp(unsigned long keysym);

 private:
  void FakeKey(unsigned long keysym, bool down);

  Display* const display_;
};

}  // namespace e2e
