/*
 * Builds a message window with an OK button, then runs a nested event loop until something sets
 * dismissed_.
 */
#include "error_box.h"

#include "drawing.h"
#include "drawn/key_focus.h"

namespace platform::wayland {

ErrorBox::ErrorBox(Connection& connection, const Font& font,
                   atspi::Bridge& accessibility, const TopLevel* parent,
                   std::string_view title, std::string_view text)
    : connection_(connection),
      font_(font),
      layout_(drawn::LayOutMessage(
          text, [&font](std::string_view line) { return font.Width(line); },
          font.LineHeight())),
      top_(connection, *this, true) {
  // The size comes from the layout, which is worked out from the text and the font before top_ is
  // built.
  top_.SetTitle(title);
  top_.SetSize(layout_.width, layout_.height);
  if (parent) top_.SetParent(*parent);
  ButtonEvents& on_click = *this;
  ok_ = std::make_unique<PushButton>(connection_, top_, font_, on_click);
  ok_->SetBounds(layout_.ok);
  ok_->SetCaption("OK");
  ok_->SetFocus();
  // Accessible() dereferences accessible_, so nothing may ask for it before this line has run.
  accessible_ = std::make_unique<atspi::AccessibleAlert>(
      accessibility, top_,
      atspi::AccessibleAlert::Parts{std::string(title), std::string(text),
                                    layout_.lines, layout_.message, layout_.ok,
                                    [this] { dismissed_ = true; }});
}

ErrorBox::~ErrorBox() {
  // Both hold on to top_, and the button's destructor still calls it, so they go while top_ is
  // alive.
  accessible_.reset();
  ok_.reset();
}

void ErrorBox::Run() {
  // Lives until Run returns or a handler throws, so the other windows take input again either way.
  // dismissed_ is not set back, so a box serves one Run.
  const Connection::ModalScope modal(connection_, top_.surface());
  top_.Show();
  accessible_->Show();
  while (!dismissed_) connection_.DispatchNext();
}

bool ErrorBox::TakeKey(std::uint32_t keysym, bool pressed) {
  // A release of Escape is left untaken; the press alone dismisses the box.
  if (!pressed || keysym != drawn::kKeyEscape) return false;
  dismissed_ = true;
  return true;
}

void ErrorBox::Paint() {
  CanvasSurface surface(top_.canvas(), font_,
                        {0, 0, layout_.width, layout_.height});
  drawn::PaintMessage(surface, layout_);
}

}  // namespace platform::wayland
