#include "platform/button.h"

#include "platform/exception.h"

namespace platform {

void TButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (native_) native_->SetCaption(caption_);
}

void TButton::SetBounds(const Bounds& bounds) {
  TControl::SetBounds(bounds);
  if (native_) native_->SetBounds(bounds);
}

void TButton::SetFocus() {
  if (native_) native_->SetFocus();
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

bool TButton::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Caption") {
    SetCaption(std::string(StringValue(name, value)));
  } else if (name == "TabOrder") {
    tab_order_ = IntegerValue(name, value);
    if (tab_order_ < 0) throw Exception("TabOrder must not be negative");
  } else {
    return TControl::SetProperty(name, value);
  }
  return true;
}

TNotifyEvent* TButton::Event(std::string_view name) {
  return name == "OnClick" ? &OnClick : nullptr;
}

void TButton::CreateNative(NativeForm& form) {
  native_ = form.CreateButton(*this);
  native_->SetBounds(BoundsRect());
  native_->SetCaption(caption_);
}

}  // namespace platform
