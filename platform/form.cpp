#include "platform/form.h"

#include <cctype>
#include <cstdio>

#include "form_loader.h"
#include "platform/exception.h"
#include "platform/layout.h"

namespace platform {

bool RequireDerivedFormResource = false;

namespace {

std::string UpperCase(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return upper;
}

}  // namespace

TForm::~TForm() {
  // Controls hold native parts that live inside the native window.
  DestroyComponents();
  // Those placed here by others stay, without a parent.
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
  if (OnDestroy) OnDestroy(this);
  if (owner_) owner_->FormDestroyed(*this);
}

const FormClass& TForm::ClassInfo() const {
  static constexpr FormClass kClass{"TForm", {}, {}};
  return kClass;
}

void TForm::RemoveControl(TControl& control) {
  std::erase(controls_, &control);
  if (active_ == &control) SetActiveControl(nullptr);
}

void TForm::ControlTookFocus(TControl& control) {
  if (active_ != &control) SetActiveControl(&control);
}

void TForm::SetActiveControl(TControl* control) {
  active_ = control;
  if (focus_listener_) focus_listener_->ActiveControlChanged(*this);
}

void TForm::Load(WidgetSet& widgets) {
  if (Peer()) {
    throw Exception("form " + std::string(ClassInfo().name) +
                    " is loaded already");
  }
  ReadStoredLayout(widgets);
  Attach(widgets.CreateForm(*this));
  for (TControl* control : controls_) control->CreateNative(*Peer());
}

void TForm::ReadStoredLayout(WidgetSet& widgets) {
  const FormClass& form_class = ClassInfo();
  const std::string resource = UpperCase(form_class.name);
  const auto data = widgets.ResourceData(resource);
  if (!data) {
    const std::string text =
        "Form resource " + std::string(form_class.name) +
        " not found. For resourceless forms CreateNew constructor must be "
        "used. See the global variable RequireDerivedFormResource.";
    if (RequireDerivedFormResource) throw EResNotFound(text);
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(data->data()),
                              data->size());
  ApplyLayout(*this, form_class, ReadLayout(text, resource), resource);
}

void TForm::Show() {
  if (!Peer()) return;
  Peer()->Show();
  FocusFirstControl();
}

void TForm::FocusFirstControl() {
  TControl* first = nullptr;
  for (TControl* control : controls_) {
    if (control->TabStop() &&
        (!first || control->TabOrder() < first->TabOrder())) {
      first = control;
    }
  }
  if (first) first->SetFocus();
}

void TForm::Close() {
  if (OnClose) OnClose(this);
  if (owner_) owner_->FormClosed(*this);
}

}  // namespace platform
