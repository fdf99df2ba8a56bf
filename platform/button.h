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
  int TabOrder() const { return tab_order_; }
  void SetBounds(const Bounds& bounds) override;
  void SetFocus();
  void Click();

  TNotifyEvent OnClick;

  bool SetProperty(std::string_view name, const LayoutValue& value) override;
  TNotifyEvent* Event(std::string_view name) override;
  void CreateHandle(NativeForm& form) override;

 private:
  void Clicked() override { Click(); }

  std::string caption_;
  int tab_order_ = 0;
  std::unique_ptr<NativeButton> native_;
};

}  // namespace platform
