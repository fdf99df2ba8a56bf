#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/component.h"
#include "platform/layout.h"
#include "platform/widget_set.h"

namespace platform {

class TForm;

using TNotifyEvent = std::function<void(TObject* sender)>;

// A control placed on a form's client area.
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner) : TComponent(owner) {}
  ~TControl() override;

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.width; }
  int Height() const { return bounds_.height; }
  const Bounds& BoundsRect() const { return bounds_; }
  virtual void SetBounds(const Bounds& bounds) { bounds_ = bounds; }

  virtual ControlRole Role() const = 0;
  // The text it shows, its caption; empty for a control that shows none.
  virtual std::string_view Text() const { return {}; }

  // The form it is placed on, which lists it among its controls (form.cpp
  // keeps the two in step).
  TForm* Parent() const { return parent_; }
  virtual void SetParent(TForm* parent);

  // The keyboard focus. A control that takes it says so and where it comes
  // among the form's controls, asks its native counterpart for it, and
  // reports through TookFocus when it has it; the form keeps which one has.
  virtual bool TabStop() const { return false; }
  virtual int TabOrder() const { return 0; }
  virtual void SetFocus() {}
  bool Focused() const;

  // What the user's activation does (a screen reader's, say): a button's
  // click; nothing for a control that has none.
  virtual void Activate() {}

  // Sets a property the stored layout names; false when the class has no
  // property of that name. A value of the wrong kind throws.
  virtual bool SetProperty(std::string_view name, const LayoutValue& value);
  // The event of that name, for the stored layout to bind; null when the
  // class has none.
  virtual TNotifyEvent* Event(std::string_view name) {
    (void)name;
    return nullptr;
  }

  // Makes the control's native counterpart, once its form has a window.
  virtual void CreateNative(NativeForm& form) { (void)form; }

 protected:
  // Its native counterpart took the keyboard focus.
  void TookFocus();

 private:
  Bounds bounds_{0, 0, 0, 0};
  TForm* parent_ = nullptr;
};

// The value of a layout property as the type the property takes.
int IntegerValue(std::string_view property, const LayoutValue& value);
std::string_view StringValue(std::string_view property,
                             const LayoutValue& value);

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
