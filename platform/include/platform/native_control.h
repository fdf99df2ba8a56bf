#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/control.h"

namespace platform {

// A control that the widget set shows with a native counterpart of type
// Native (a NativeControl): it keeps the caption and the bounds, and hands
// them on to the counterpart once there is one.
template <typename Native>
class TNativeControl : public TControl {
 public:
  using TControl::TControl;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) {
    caption_ = std::move(caption);
    if (native_) native_->SetCaption(caption_);
  }
  std::string_view Text() const override { return caption_; }

  void SetBounds(const Bounds& bounds) override {
    TControl::SetBounds(bounds);
    if (native_) native_->SetBounds(bounds);
  }

  bool SetProperty(std::string_view name, const LayoutValue& value) override {
    if (name != "Caption") return TControl::SetProperty(name, value);
    SetCaption(std::string(StringValue(name, value)));
    return true;
  }

 protected:
  Native* Peer() const { return native_.get(); }
  // Takes the counterpart, and gives it the caption and bounds.
  void Attach(std::unique_ptr<Native> native) {
    native_ = std::move(native);
    native_->SetBounds(BoundsRect());
    native_->SetCaption(caption_);
  }

 private:
  std::string caption_;
  std::unique_ptr<Native> native_;
};

}  // namespace platform
