// The protocol errors that come of a window another client destroyed: they
// are dropped (the window's form then ends as closed), and every other
// error still ends the program as a fault. On a private Xvfb, the other
// client a second connection.

#include <X11/extensions/render.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>

// After GoogleTest: Xlib's macro None would rename one of its own.
#include "connection.h"
#include "e2e/harness/x_server.h"

namespace platform::x11 {
namespace {

struct NoHandling final : EventTarget {
  void OnEvent(const XEvent&) override {}
};

// What became of the form before the error.
enum class Fate {
  kNothing,
  kDestroyedElsewhere,
  // Another client destroyed the form's child alone.
  kChildDestroyedElsewhere,
  // Another client sent a DestroyNotify of it that the server never did.
  kMadeUpDestroyNotify,
  // Removed and destroyed by the program itself, as a form's end does.
  kDestroyedByUs,
};

// A form with a child (a button's window), and a second top-level of ours
// that lives on (an error box).
class DestroyedWindowTest : public testing::Test {
 protected:
  DestroyedWindowTest() {
    setenv("DISPLAY", server_.DisplayName().c_str(), 1);
    connection_ = std::make_unique<Connection>("test");
    other_ = XOpenDisplay(server_.DisplayName().c_str());
    Display* display = connection_->display();
    form_ = XCreateSimpleWindow(display, connection_->root(), 0, 0, 100, 100, 0,
                                0, 0);
    child_ = XCreateSimpleWindow(display, form_, 0, 0, 10, 10, 0, 0, 0);
    box_ = XCreateSimpleWindow(display, connection_->root(), 0, 0, 10, 10, 0, 0,
                               0);
    for (const Window window : {form_, child_, box_}) {
      XSelectInput(display, window, StructureNotifyMask);
    }
    connection_->Add(form_, form_, target_);
    connection_->Add(child_, form_, target_);
    connection_->Add(box_, box_, target_);
    XSync(display, False);
  }
  ~DestroyedWindowTest() override { XCloseDisplay(other_); }

  void Befall(Fate fate) {
    switch (fate) {
      case Fate::kNothing:
        break;
      case Fate::kDestroyedElsewhere:
        XDestroyWindow(other_, form_);
        break;
      case Fate::kChildDestroyedElsewhere:
        XDestroyWindow(other_, child_);
        break;
      case Fate::kMadeUpDestroyNotify: {
        XEvent event{};
        event.xdestroywindow.type = DestroyNotify;
        event.xdestroywindow.event = form_;
        event.xdestroywindow.window = form_;
        XSendEvent(other_, form_, False, StructureNotifyMask, &event);
        break;
      }
      case Fate::kDestroyedByUs:
        connection_->Remove(child_);
        connection_->Remove(form_);
        XDestroyWindow(connection_->display(), form_);
        break;
    }
    XSync(other_, False);
    // The program's connection reads what came of it: read, not
    // dispatched.
    XSync(connection_->display(), False);
  }

  int RenderBadPicture() {
    int opcode = 0, first_event = 0, first_error = 0;
    EXPECT_TRUE(
        XQueryExtension(other_, "RENDER", &opcode, &first_event, &first_error));
    return first_error + BadPicture;
  }

  e2e::XServer server_;
  std::unique_ptr<Connection> connection_;
  Display* other_ = nullptr;
  NoHandling target_;
  Window form_ = None, child_ = None, box_ = None;
};

enum class On { kForm, kChild, kBox, kNoWindowOfOurs };

struct ErrorCase {
  const char* name;
  Fate fate;
  int error_code;  // 0: Render's BadPicture
  On on;
  bool destroyed_window;
  friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }
};

class ErrorClassTest : public DestroyedWindowTest,
                       public testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorClassTest, TellsWhatTheDestructionExplains) {
  const ErrorCase& c = GetParam();
  Befall(c.fate);
  XErrorEvent error{};
  error.type = 0;
  error.display = connection_->display();
  error.error_code = static_cast<unsigned char>(
      c.error_code ? c.error_code : RenderBadPicture());
  switch (c.on) {
    case On::kForm:
      error.resourceid = form_;
      break;
    case On::kChild:
      error.resourceid = child_;
      break;
    case On::kBox:
      error.resourceid = box_;
      break;
    case On::kNoWindowOfOurs:
      error.resourceid = connection_->root();
      break;
  }
  EXPECT_EQ(connection_->ComesOfADestroyedWindow(error), c.destroyed_window);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorClassTest,
    testing::Values(
        ErrorCase{"TheDestroyedForm", Fate::kDestroyedElsewhere, BadWindow,
                  On::kForm, true},
        ErrorCase{"AWindowInside", Fate::kDestroyedElsewhere, BadDrawable,
                  On::kChild, true},
        ErrorCase{"TextOnIt", Fate::kDestroyedElsewhere, 0, On::kChild, true},
        ErrorCase{"AnotherTopLevelOfOurs", Fate::kDestroyedElsewhere,
                  BadDrawable, On::kBox, false},
        ErrorCase{"AWindowNotOurs", Fate::kDestroyedElsewhere, BadWindow,
                  On::kNoWindowOfOurs, false},
        ErrorCase{"AnotherKindOfError", Fate::kDestroyedElsewhere, BadMatch,
                  On::kForm, false},
        ErrorCase{"NothingDestroyed", Fate::kNothing, BadDrawable, On::kChild,
                  false},
        ErrorCase{"NothingDestroyedText", Fate::kNothing, 0, On::kChild, false},
        ErrorCase{"TheDestroyedChild", Fate::kChildDestroyedElsewhere,
                  BadWindow, On::kChild, true},
        ErrorCase{"TextOnTheDestroyedChild", Fate::kChildDestroyedElsewhere, 0,
                  On::kChild, true},
        ErrorCase{"TheChildsLiveTopLevel", Fate::kChildDestroyedElsewhere,
                  BadWindow, On::kForm, false},
        ErrorCase{"AMadeUpDestroyNotify", Fate::kMadeUpDestroyNotify, BadWindow,
                  On::kForm, false},
        ErrorCase{"DestroyedByUs", Fate::kDestroyedByUs, BadWindow, On::kForm,
                  false},
        ErrorCase{"DestroyedByUsText", Fate::kDestroyedByUs, 0, On::kChild,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing reads what the server sent last: here the DestroyNotify of a
// window the program itself just destroyed, as a form's end leaves it.
TEST_F(DestroyedWindowTest, ClosesWithADestroyNotifyStillToRead) {
  connection_->Remove(child_);
  connection_->Remove(form_);
  XDestroyWindow(connection_->display(), form_);
  connection_.reset();
}

// The handler itself, in a process of its own: a death test re-runs the
// test there, server and all, instead of sharing this one's connection.
class ErrorEndTest : public DestroyedWindowTest {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The program goes on past the error, saying nothing, to an exit code of
// the test's own.
TEST_F(ErrorEndTest, DrawingInADestroyedFormGoesOn) {
  Befall(Fate::kDestroyedElsewhere);
  Display* display = connection_->display();
  EXPECT_EXIT(
      {
        const GC gc = XCreateGC(display, connection_->root(), 0, nullptr);
        XFillRectangle(display, child_, gc, 0, 0, 5, 5);
        XSync(display, False);
        std::_Exit(7);
      },
      testing::ExitedWithCode(7), "^$");
}

TEST_F(ErrorEndTest, AFaultOnALiveWindowEndsWithTheErrorLine) {
  Befall(Fate::kDestroyedElsewhere);
  Display* display = connection_->display();
  // The box was never mapped: it cannot take the keyboard.
  EXPECT_EXIT(
      {
        XSetInputFocus(display, box_, RevertToParent, CurrentTime);
        XSync(display, False);
      },
      testing::ExitedWithCode(1),
      "^test: X protocol error: BadMatch .*X_SetInputFocus .*on resource "
      "0x[0-9a-f]+\n$");
}

}  // namespace
}  // namespace platform::x11
