#pragma once

#include <memory>
#include <string>

#include "platform/control.h"

namespace platform {

// A push button. Any activation the widget set reports as a click (mouse,
// or Space or Return while focused) runs OnClick with the button as sender.
class TButton : public TControl, private ButtonEvents {
 public:
  using TControl::TControl;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  void SetBounds(const Bounds& bounds) override;
  bool TabStop() const override { return true; }
  int TabOrder() const override { return tab_order_; }
  void SetFocus() override;
  void Click();

  TNotifyEvent OnClick;

  bool SetProperty(std::string_view name, const LayoutValue& value) override;
  TNotifyEvent* Event(std::string_view name) override;
  void CreateNative(NativeForm& form) override;

 private:
  void Clicked() override { Click(); }

  std::string caption_;
  int tab_order_ = 0;
  std::unique_ptr<NativeButton> native_;
};

}  // namespace platform
