#pragma once

#include <string_view>

#include "platform/control.h"

namespace platform {

// A push button. Any activation the widget set reports as a click (mouse,
// or Space or Return while focused) runs OnClick with the button as sender.
class TButton : public TNativeControl<NativeButton>, private ButtonEvents {
 public:
  using TNativeControl::TNativeControl;

  ControlRole Role() const override { return ControlRole::kButton; }
  bool TabStop() const override { return true; }
  int TabOrder() const override { return tab_order_; }
  void SetFocus() override;
  void Click();
  void Activate() override { Click(); }

  TNotifyEvent OnClick;

  bool SetProperty(std::string_view name, const LayoutValue& value) override;
  TNotifyEvent* Event(std::string_view name) override;
  void CreateNative(NativeForm& form) override;

 private:
  void Clicked() override { Click(); }
  void GotFocus() override { TookFocus(); }

  int tab_order_ = 0;
};

}  // namespace platform
