/*
 * Links a push button to its native peer, and gives the form loader its TabOrder property and its
 * OnClick event by name.
 */
#include "platform/button.h"

#include "platform/exception.h"

namespace platform {

void TButton::SetFocus() {
  // Without a peer, as before CreateNative, this does nothing.
  if (Peer()) Peer()->SetFocus();
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

bool TButton::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name != "TabOrder") return TNativeControl::SetProperty(name, value);
  tab_order_ = IntegerValue(name, value);
  if (tab_order_ < 0) throw Exception("TabOrder must not be negative");
  return true;
}

TNotifyEvent* TButton::Event(std::string_view name) {
  return name == "OnClick" ? &OnClick : nullptr;
}

void TButton::CreateNative(NativeForm& form) {
  Attach(form.CreateButton(*this));
}

}  // namespace platform
