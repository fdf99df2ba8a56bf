#include "error_box.h"

#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

#include "drawn/wrap_text.h"
#include "window_properties.h"

namespace platform::x11 {
namespace {

constexpr int kMargin = 16;
constexpr int kTextWidth = 360;  // where the message wraps
constexpr int kMinWidth = 240;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr TColor kTextColour = 0x000000;

int LineSpacing(const UiFont& font) { return font.LineHeight() + 3; }

std::vector<std::string> Lines(const UiFont& font, std::string_view text) {
  return drawn::WrapText(text, kTextWidth, [&font](std::string_view line) {
    return font.Width(line);
  });
}

// Centred on the screen, as large as the message needs.
Bounds Layout(const Connection& connection, const UiFont& font,
              const std::vector<std::string>& lines) {
  int text_width = 0;
  for (const std::string& line : lines) {
    text_width = std::max(text_width, font.Width(line));
  }
  const int width = std::max(kMinWidth, text_width + 2 * kMargin);
  const int height = kMargin +
                     static_cast<int>(lines.size()) * LineSpacing(font) +
                     kMargin + kButtonHeight + kMargin;
  const int screen_width =
      DisplayWidth(connection.display(), connection.screen());
  const int screen_height =
      DisplayHeight(connection.display(), connection.screen());
  return {std::max(0, (screen_width - width) / 2),
          std::max(0, (screen_height - height) / 2), width, height};
}

}  // namespace

ErrorBox::ErrorBox(Connection& connection, Painter& painter, WindowGroup& group,
                   atspi::Bridge& accessibility, std::string_view title,
                   std::string_view text)
    : connection_(connection),
      painter_(painter),
      display_(connection.display()),
      lines_(Lines(painter.font(), text)),
      bounds_(Layout(connection, painter.font(), lines_)),
      top_(connection, group, bounds_, painter.Pixel(kButtonFace), ExposureMask,
           *this),
      window_(top_.window()),
      text_(painter.NewTextTarget(window_)) {
  SetPlacementHints(connection, window_, bounds_, true);
  SetTitle(connection, window_, title);
  SetAtomProperty(connection, window_, connection.atoms().net_wm_window_type,
                  connection.atoms().net_wm_window_type_dialog);
  XSetTransientForHint(display_, window_, group.leader());

  ButtonEvents& on_click = *this;
  ok_ = std::make_unique<PushButton>(connection_, painter_, window_,
                                     top_.focus(), on_click);
  const Bounds ok{bounds_.width - kMargin - kButtonWidth,
                  bounds_.height - kMargin - kButtonHeight, kButtonWidth,
                  kButtonHeight};
  ok_->SetBounds(ok);
  ok_->SetCaption("OK");
  ok_->SetFocus();
  const Bounds message{
      kMargin, kMargin, bounds_.width - 2 * kMargin,
      static_cast<int>(lines_.size()) * LineSpacing(painter.font())};
  accessible_ = std::make_unique<atspi::AccessibleAlert>(
      accessibility, top_,
      atspi::AccessibleAlert::Parts{std::string(title), std::string(text),
                                    message, ok,
                                    [this] { dismissed_ = true; }});
}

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
  if (event.count == 0) Paint();
}

bool ErrorBox::TakeKey(const XKeyEvent& event) {
  XKeyEvent key = event;
  if (event.type != KeyPress || XLookupKeysym(&key, 0) != XK_Escape) {
    return false;
  }
  dismissed_ = true;
  return true;
}

void ErrorBox::Paint() {
  const UiFont& font = painter_.font();
  int baseline = kMargin + font.Ascent();
  for (const std::string& line : lines_) {
    painter_.DrawText(text_, kMargin, baseline, line, kTextColour);
    baseline += LineSpacing(font);
  }
}

}  // namespace platform::x11
