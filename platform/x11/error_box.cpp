#include "platform/x11/error_box.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

#include "platform/x11/text_wrap.h"
#include "platform/x11/top_level.h"
#include "platform/x11/window_properties.h"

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
  return WrapText(text, kTextWidth,
                  [&font](std::string_view line) { return font.Width(line); });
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

ErrorBox::ErrorBox(Context& context, std::string_view title,
                   std::string_view text)
    : context_(context),
      display_(context.connection.display()),
      lines_(Lines(context.painter.font(), text)) {
  const Connection& connection = context_.connection;
  const Bounds bounds = Layout(connection, context_.painter.font(), lines_);
  window_ =
      CreateTopLevel(connection, bounds, context_.painter.Pixel(kButtonFace),
                     ExposureMask | KeyPressMask | KeyReleaseMask);
  text_ = context_.painter.NewTextTarget(window_);
  context_.dispatcher.Add(window_, window_, *this);
  context_.group.Join(window_);
  SetPlacementHints(connection, window_, bounds, true);
  SetTitle(connection, window_, title);
  SetAtomProperty(connection, window_, connection.atoms().net_wm_window_type,
                  connection.atoms().net_wm_window_type_dialog);
  XSetTransientForHint(display_, window_, context_.group.leader());

  ButtonEvents& on_click = *this;
  ok_ = std::make_unique<PushButton>(context_, window_, focus_, on_click);
  ok_->SetBounds({bounds.width - kMargin - kButtonWidth,
                  bounds.height - kMargin - kButtonHeight, kButtonWidth,
                  kButtonHeight});
  ok_->SetCaption("OK");
  ok_->SetFocus();
}

ErrorBox::~ErrorBox() {
  ok_.reset();  // its window goes with ours
  context_.group.Leave(window_);
  context_.dispatcher.Remove(window_);
  XftDrawDestroy(text_);
  XDestroyWindow(display_, window_);
  XFlush(display_);
}

void ErrorBox::Run() {
  const Dispatcher::ModalScope modal(context_.dispatcher, window_);
  XMapRaised(display_, window_);
  while (!dismissed_) {
    XEvent event;
    XNextEvent(display_, &event);
    context_.dispatcher.Dispatch(event);
  }
}

void ErrorBox::Handle(const XEvent& event) {
  switch (event.type) {
    case Expose:
      // Viewable now, so it can take the keyboard, as a modal box should.
      if (!focus_taken_) {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        focus_taken_ = true;
      }
      if (event.xexpose.count == 0) Paint();
      break;
    case KeyPress:
    case KeyRelease: {
      XKeyEvent key = event.xkey;
      if (event.type == KeyPress && XLookupKeysym(&key, 0) == XK_Escape) {
        dismissed_ = true;
      } else {
        focus_.Route(event.xkey);
      }
      break;
    }
    case ClientMessage:
      if (IsCloseRequest(context_.connection, event)) dismissed_ = true;
      break;
  }
}

void ErrorBox::Paint() {
  const UiFont& font = context_.painter.font();
  int baseline = kMargin + font.Ascent();
  for (const std::string& line : lines_) {
    context_.painter.DrawText(text_, kMargin, baseline, line, kTextColour);
    baseline += LineSpacing(font);
  }
}

}  // namespace platform::x11
