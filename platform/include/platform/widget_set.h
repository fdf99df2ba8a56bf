#pragma once

// The contract between the component library and a widget set, the one
// layer that knows the OS's windows (X11 or Win32; platform/README.md says
// what a new one takes).
//
// A widget set makes what the library asks for: hidden top-level windows
// (NativeForm), the controls in them (NativeButton), the pixels of a paint
// box (NativePixels), an error box; and it finds what the executable
// carries (ResourceData, LoadApplicationIcon). It knows the library's
// controls through this contract alone: a form's controls as FormEvents
// lists them, for a screen reader, and their activation through it.
//
// It reports what happens, each native object through the events it was
// made with:
// - FormEvents::CloseRequested: the user asked to close the window (its
//   close box, the taskbar's Close), or the window is gone from under the
//   program (another client destroyed it, or the OS did with its owner).
//   A window gone so asks the OS to free nothing of it again.
// - ButtonEvents::Clicked: whatever the desktop counts as a click.
// - FocusEvents::GotFocus: a control has its window's keyboard focus now.
// - FormEvents::Activate: a screen reader asked for a control's action (a
//   button's click), which then runs as the desktop's click does; and
//   FormEvents::Focus, for the focus it asked to move to a control.
// And HandleMessage, which dispatches one event, returns false when the
// desktop session has ended the program's, and throws what a handler threw
// (carried past the OS's own code) or a failure of the event queue.
// A failure of the desktop itself, its connection lost or a request
// refused, comes to a widget set's handlers inside the OS's code, where
// they can neither return nor throw: they call EndOnDesktopFailure.
//
// The application (TApplication, RunProgram) then:
// - when its main form is asked to close, or the session ends, ends its
//   event loop once the event is handled, frees the forms while the widget
//   set still runs, then the widget set, and the program exits with 0;
// - when HandleMessage or the start-up throws, writes the error on stderr
//   and shows it in the widget set's error box, frees all as above, and
//   the program exits with 1;
// - on a desktop failure, nothing more: EndOnDesktopFailure writes its
//   line on stderr and exits with 1 at once.
// It tells the widget set which form is the main one (SetMainForm), and
// that none is before that form's window goes; and each native form when
// the control with its keyboard focus has changed (NativeForm::FocusMoved),
// whatever else the program listens with.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colour.h"

namespace platform {

struct Bounds {
  int left, top, width, height;
  bool operator==(const Bounds&) const = default;
};

// What a control is to someone who does not see it: a screen reader names
// the role beside the control's text.
enum class ControlRole { kForm, kButton, kDrawingArea };

// One control of a form as a screen reader reads it.
struct ControlState {
  // The same for the same control for as long as it lives.
  const void* id;
  ControlRole role;
  std::string text;
  // In the form's client area.
  Bounds bounds;
  // Takes the keyboard focus, and has the form's now (whether or not the
  // window has the desktop's).
  bool tab_stop;
  bool focused;
};

// What a native top-level window reports back to its form, and reads of
// it.
class FormEvents {
 public:
  virtual void CloseRequested() = 0;
  // The form's controls, in the order they were placed.
  virtual std::vector<ControlState> Controls() const = 0;
  // Does what the user's activation of that control does, as the desktop's
  // click does for a button; nothing for a control that has none, or one
  // gone.
  virtual void Activate(const void* control) = 0;
  // Gives that control the form's keyboard focus, as a click in it would;
  // false for a control that takes none, or one gone.
  virtual bool Focus(const void* control) = 0;

 protected:
  ~FormEvents() = default;
};

// What a native control that takes the keyboard focus reports back.
class FocusEvents {
 public:
  // It has the keyboard focus of its window now; the control that had it
  // before has given it up.
  virtual void GotFocus() = 0;

 protected:
  ~FocusEvents() = default;
};

// What a native button reports back to its control.
class ButtonEvents : public FocusEvents {
 public:
  virtual void Clicked() = 0;

 protected:
  ~ButtonEvents() = default;
};

// What every native counterpart of a control takes from it.
class NativeControl {
 public:
  virtual ~NativeControl() = default;
  virtual void SetBounds(const Bounds& bounds) = 0;
  virtual void SetCaption(std::string_view caption) = 0;
};

class NativeButton : public NativeControl {
 public:
  // Reports GotFocus once it has the focus.
  virtual void SetFocus() = 0;
};

// Writes single pixels straight onto one rectangle of a native window's
// client area. Made once for a run of writes, so that a pixel costs one
// call to the widget set and no search for what to draw with.
class NativePixels {
 public:
  virtual ~NativePixels() = default;
  // Sets the pixel (x, y) of the rectangle, counted from its top-left
  // corner, on the screen at once. The caller keeps it inside the
  // rectangle, which a widget set may clip to as well; nothing is kept, so
  // a repaint shows the background again. Holds nothing of the window's
  // that its end would free; not to be used once the window is gone.
  virtual void SetPixel(int x, int y, TColor colour) = 0;
};

// A top-level window; its bounds are the client area's, in screen
// coordinates.
class NativeForm : public NativeControl {
 public:
  virtual void Show() = 0;
  // The control with the form's keyboard focus has changed, or none has it
  // now: FormEvents::Controls says which.
  virtual void FocusMoved() = 0;
  // What writes single pixels into `area` of the client area.
  virtual std::unique_ptr<NativePixels> PixelsOf(const Bounds& area) = 0;
  virtual std::unique_ptr<NativeButton> CreateButton(ButtonEvents& events) = 0;
};

// The only layer that knows the operating system's windows. The component
// library reaches the OS through this and nothing else.
class WidgetSet {
 public:
  virtual ~WidgetSet() = default;

  // The resource of that name carried in the executable, if there is one.
  virtual std::optional<std::span<const std::uint8_t>> ResourceData(
      std::string_view name) = 0;
  // Loads the icon resource of that name for the application and its
  // windows. Returns false when the executable carries none.
  virtual bool LoadApplicationIcon(std::string_view name) = 0;
  // A hidden top-level window, which its form then gives its bounds and
  // caption.
  virtual std::unique_ptr<NativeForm> CreateForm(FormEvents& events) = 0;
  // The application's main form, which the taskbar entry stands for; null
  // once it is going.
  virtual void SetMainForm(NativeForm* form) = 0;

  // Dispatches the next event, waiting for one when none is queued; false
  // when the desktop session has ended the program's. What a handler threw
  // comes out of here.
  virtual bool HandleMessage() = 0;

  // The application's title: the executable's name without its extension.
  virtual std::string ApplicationTitle() = 0;
  // A modal error box; returns when the user has dismissed it.
  virtual void ShowError(std::string_view title, std::string_view text) = 0;
};

// Made by the widget set of the desktop the program starts on: Win32 on
// Windows; on Linux Wayland or X11, as linux_desktop/ chooses. Throws
// platform::Exception when the OS cannot give us a desktop.
std::unique_ptr<WidgetSet> CreateWidgetSet();

// Ends the program at once when the desktop fails under it: the connection
// to it lost, or a request refused. Nothing can be torn down any more, nor
// shown, so this writes `line` and a newline on stderr and exits with code
// 1, freeing nothing: the OS takes back what the process had. For a widget
// set's fault handlers, which cannot return into the OS's code, nor unwind
// through it.
[[noreturn]] void EndOnDesktopFailure(const char* line) noexcept;

}  // namespace platform
