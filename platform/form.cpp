#include "platform/form.h"

#include <algorithm>

namespace platform {

// A control's place on a form is the form's to keep: these are here.
TControl::~TControl() { SetParent(nullptr); }

void TControl::SetParent(TForm* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveControl(*this);
  parent_ = parent;
  if (parent_) parent_->InsertControl(*this);
}

bool TControl::Focused() const {
  return parent_ && parent_->ActiveControl() == this;
}

void TControl::TookFocus() {
  if (parent_) parent_->ControlTookFocus(*this);
}

TForm::~TForm() {
  // Controls hold native parts that live inside the native window.
  DestroyComponents();
  // Those placed here by others stay, without a parent.
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
  if (OnDestroy) OnDestroy(this);
  if (owner_) owner_->FormDestroyed(*this);
}

const FormClass& TForm::ClassInfo() const { return Publish<TForm>("TForm"); }

void TForm::RemoveControl(TControl& control) {
  std::erase(controls_, &control);
  if (active_ == &control) SetActiveControl(nullptr);
}

void TForm::ControlTookFocus(TControl& control) {
  if (active_ != &control) SetActiveControl(&control);
}

void TForm::SetActiveControl(TControl* control) {
  active_ = control;
  if (Peer()) Peer()->FocusMoved();
  if (focus_listener_) focus_listener_->ActiveControlChanged(*this);
}

std::vector<ControlState> TForm::Controls() const {
  std::vector<ControlState> states;
  states.reserve(controls_.size());
  for (const TControl* control : controls_) {
    states.push_back({control, control->Role(), std::string(control->Text()),
                      control->BoundsRect(), control->TabStop(),
                      control->Focused()});
  }
  return states;
}

void TForm::Activate(const void* control) {
  // Looked up, not cast: the control may have gone since it was listed.
  const auto placed = std::find(controls_.begin(), controls_.end(), control);
  if (placed != controls_.end()) (*placed)->Activate();
}

void TForm::MakeWindow(WidgetSet& widgets) {
  Attach(widgets.CreateForm(*this));
  for (TControl* control : controls_) control->CreateNative(*Peer());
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
