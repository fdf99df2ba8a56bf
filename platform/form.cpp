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
  if (OnDestroy) OnDestroy(this);
  if (owner_) owner_->FormDestroyed(*this);
}

const FormClass& TForm::ClassInfo() const {
  static constexpr FormClass kClass{"TForm", {}, {}};
  return kClass;
}

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (native_) native_->SetCaption(caption_);
}

void TForm::SetBounds(const Bounds& bounds) {
  TControl::SetBounds(bounds);
  if (native_) native_->SetBounds(bounds);
}

bool TForm::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Caption") {
    SetCaption(std::string(StringValue(name, value)));
    return true;
  }
  return TControl::SetProperty(name, value);
}

void TForm::Load(WidgetSet& widgets) {
  if (native_) {
    throw Exception("form " + std::string(ClassInfo().name) +
                    " is loaded already");
  }
  ReadStoredLayout(widgets);
  native_ = widgets.CreateForm(*this, BoundsRect(), caption_);
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* control = dynamic_cast<TControl*>(Component(i))) {
      control->CreateNative(*native_);
    }
  }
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
  if (!native_) return;
  native_->Show();
  FocusFirstControl();
}

void TForm::FocusFirstControl() {
  TControl* first = nullptr;
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* control = dynamic_cast<TControl*>(Component(i));
    if (control && control->TabStop() &&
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
