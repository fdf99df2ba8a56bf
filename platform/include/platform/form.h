#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/control.h"
#include "platform/widget_set.h"

namespace platform {

class TForm;

// A field of a form class that its stored layout may fill, by name.
struct PublishedField {
  std::string_view name;
  // Stores the component in the field; false when it is of another class.
  bool (*assign)(TForm& form, TComponent* component);
};

// A method of a form class that its stored layout may bind to an event.
struct PublishedMethod {
  std::string_view name;
  TNotifyEvent (*bind)(TForm& form);
};

// What a form class publishes: its name and its published members.
struct FormClass {
  std::string_view name;
  std::span<const PublishedField> fields;
  std::span<const PublishedMethod> methods;
};

namespace detail {
template <typename>
struct MemberOf;
template <typename C, typename M>
struct MemberOf<M C::*> {
  using Class = C;
  using Type = M;
};
}  // namespace detail

// Field<&TForm1::Button1>("Button1")
template <auto Member>
constexpr PublishedField Field(std::string_view name) {
  using M = detail::MemberOf<decltype(Member)>;
  return {name, [](TForm& form, TComponent* component) {
            auto* typed = dynamic_cast<typename M::Type>(component);
            if (!typed) return false;
            static_cast<typename M::Class&>(form).*Member = typed;
            return true;
          }};
}

// Method<&TForm1::Button1Click>("Button1Click")
template <auto Member>
constexpr PublishedMethod Method(std::string_view name) {
  using M = detail::MemberOf<decltype(Member)>;
  return {name, [](TForm& form) -> TNotifyEvent {
            auto& typed = static_cast<typename M::Class&>(form);
            return [&typed](TObject* sender) { (typed.*Member)(sender); };
          }};
}

// A form class's ClassInfo, its table made on the first call:
//   const platform::FormClass& TForm1::ClassInfo() const {
//     return platform::Publish<TForm1>(
//         "TForm1", {platform::Field<&TForm1::Button1>("Button1")},
//         {platform::Method<&TForm1::Button1Click>("Button1Click")});
//   }
// `name` is a literal: the table keeps it.
template <typename Form>
const FormClass& Publish(std::string_view name,
                         std::initializer_list<PublishedField> fields = {},
                         std::initializer_list<PublishedMethod> methods = {}) {
  static const std::vector<PublishedField> kFields(fields);
  static const std::vector<PublishedMethod> kMethods(methods);
  static const FormClass kClass{name, kFields, kMethods};
  return kClass;
}

// What the object that made a form hears of it, after the form's own
// OnClose and OnDestroy have run: the application ends with its main form.
class FormOwner {
 public:
  virtual void FormClosed(TForm& form) = 0;
  virtual void FormDestroyed(TForm& form) = 0;

 protected:
  ~FormOwner() = default;
};

// Hears which control of a form has the keyboard focus: the program's own
// listener (the widget set hears it apart, through the native form).
class FocusListener {
 public:
  virtual void ActiveControlChanged(TForm& form) = 0;

 protected:
  ~FocusListener() = default;
};

// A top-level window made from the stored layout named after its class.
// Left, Top, Width and Height are those of the client area.
class TForm : public TNativeControl<NativeForm>, private FormEvents {
 public:
  using TNativeControl::TNativeControl;
  // A control's own activation, which the events' Activate below would
  // hide.
  using TNativeControl::Activate;
  ~TForm() override;

  ControlRole Role() const override { return ControlRole::kForm; }

  // What the class publishes for its stored layout (LoadForm reads it).
  virtual const FormClass& ClassInfo() const;

  // Makes the native window, still hidden, and its controls' native
  // counterparts in it.
  void MakeWindow(WidgetSet& widgets);
  void Show();
  // Asks the form to close: OnClose runs, then its owner hears of it.
  void Close();
  // Who made the form and hears of its close and its end, if anyone.
  void SetOwner(FormOwner* owner) { owner_ = owner; }

  // Where the form's controls draw; null until the form is loaded.
  NativeForm* NativeWindow() const { return Peer(); }

  // The controls placed on it, in the order they were placed (the stored
  // layout's).
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_[index]; }
  // The control that has the form's keyboard focus, or null; the native
  // window and one listener of the program's hear of each change.
  TControl* ActiveControl() const { return active_; }
  void SetFocusListener(FocusListener* listener) { focus_listener_ = listener; }

  // The program's own handlers: a close request, and the form's end.
  TNotifyEvent OnClose;
  TNotifyEvent OnDestroy;

 private:
  friend class TControl;  // which places itself here, and says it has focus
  void InsertControl(TControl& control) { controls_.push_back(&control); }
  void RemoveControl(TControl& control);
  void ControlTookFocus(TControl& control);
  void SetActiveControl(TControl* control);

  void CloseRequested() override { Close(); }
  std::vector<ControlState> Controls() const override;
  void Activate(const void* control) override;
  bool Focus(const void* control) override;
  // The control of those placed here, looked up, not cast: it may have
  // gone since it was listed; null for none.
  TControl* Placed(const void* control) const;
  void FocusFirstControl();

  std::vector<TControl*> controls_;
  TControl* active_ = nullptr;
  FocusListener* focus_listener_ = nullptr;
  FormOwner* owner_ = nullptr;
};

}  // namespace platform
