/*
 * Builds a modal message window and runs it until it is dismissed. The constructor measures the
 * text first, and the resulting layout then fixes the window's size, the button's place, the
 * painting and what accessibility is told. Run dispatches events in a loop, and the callbacks that
 * dismiss the box merely set dismissed_, so the loop ends once the current event has been handled.
 */
#include "error_box.h"

#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

#include "drawn/message_layout.h"
#include "window_properties.h"

namespace platform::x11 {
namespace {

// Measured with the font that Paint later draws with, so that the laid-out widths fit the drawn
// text.
drawn::MessageLayout LayOut(const UiFont& font, std::string_view text) {
  return drawn::LayOutMessage(
      text, [&font](std::string_view line) { return font.Width(line); },
      font.LineHeight());
}

// Centred on the screen.
Bounds Place(const Connection& connection, const drawn::MessageLayout& layout) {
  const int screen_width =
      DisplayWidth(connection.display(), connection.screen());
  const int screen_height =
      DisplayHeight(connection.display(), connection.screen());
  // On a 1920-pixel screen a 400-pixel box starts at 760; one of 2000 pixels would start at -40
  // and is put at 0, which keeps its beginning visible.
  return {std::max(0, (screen_width - layout.width) / 2),
          std::max(0, (screen_height - layout.height) / 2), layout.width,
          layout.height};
}

}  // namespace

ErrorBox::ErrorBox(Connection& connection, Painter& painter, WindowGroup& group,
                   atspi::Bridge& accessibility, std::string_view title,
                   std::string_view text)
    : connection_(connection),
      painter_(painter),
      display_(connection.display()),
      layout_(LayOut(painter.font(), text)),
      bounds_(Place(connection, layout_)),
      top_(connection, group, bounds_, painter.Pixel(kButtonFace), ExposureMask,
           *this),
      window_(top_.window()),
      text_(painter.NewTextTarget(window_)) {
  SetPlacementHints(connection, window_, bounds_, true);
  SetTitle(connection, window_, title);
  SetAtomProperty(connection, window_, connection.atoms().net_wm_window_type,
                  connection.atoms().net_wm_window_type_dialog);
  XSetTransientForHint(display_, window_, group.leader());

  // ButtonEvents is a private base, so the conversion has to happen here: inside make_unique it
  // would not be accessible.
  ButtonEvents& on_click = *this;
  ok_ = std::make_unique<PushButton>(connection_, painter_, window_,
                                     top_.focus(), on_click);
  ok_->SetBounds(layout_.ok);
  ok_->SetCaption("OK");
  ok_->SetFocus();
  accessible_ = std::make_unique<atspi::AccessibleAlert>(
      accessibility, top_,
      atspi::AccessibleAlert::Parts{std::string(title), std::string(text),
                                    layout_.lines, layout_.message, layout_.ok,
                                    [this] { dismissed_ = true; }});
}

// The accessible object and the button were both given parts of top_, so they go first, while it
// still exists.
ErrorBox::~ErrorBox() {
  accessible_.reset();
  ok_.reset();  // its window goes with ours
  XftDrawDestroy(text_);
  XFlush(display_);
}

void ErrorBox::Run() {
  const Connection::ModalScope modal(connection_, window_);
  XMapRaised(display_, window_);
  accessible_->Show();
  while (!dismissed_) connection_.DispatchNext();
}

void ErrorBox::Exposed(const XExposeEvent& event) {
  // Viewable now, so it can take the keyboard, as a modal box should;
  // unless it has been unmapped since, which the protocol reports as
  // BadMatch: then at the next exposure.
  if (!focus_taken_) {
    Connection::ExpectedError unmapped(connection_, X_SetInputFocus, BadMatch);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    focus_taken_ = !unmapped.Happened();
  }
  // The count says how many exposures are still to follow: a series of 2, 1, 0 paints the whole
  // message once.
  if (event.count == 0) Paint();
}

bool ErrorBox::TakeKey(KeySym keysym, bool pressed) {
  // A release of Escape, like any other key, is reported as not taken.
  if (!pressed || keysym != XK_Escape) return false;
  dismissed_ = true;
  return true;
}

void ErrorBox::Paint() {
  WindowSurface surface(painter_, window_, text_);
  drawn::PaintMessage(surface, layout_);
}

}  // namespace platform::x11
