/*
 * Keeps a form and its controls in step: SetParent is the way a control enters or leaves the
 * form's list. Focus comes back from the native side through TookFocus to SetActiveControl, which
 * tells the native window and then the listener. MakeWindow must come before Show, which does
 * nothing without a window.
 */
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
  // Erased before the focus change is told: a listing made from FocusMoved would otherwise call
  // Role on a control already in its destructor.
  std::erase(controls_, &control);
  if (active_ == &control) SetActiveControl(nullptr);
}

void TForm::ControlTookFocus(TControl& control) {
  if (active_ != &control) SetActiveControl(&control);
}

void TForm::SetActiveControl(TControl* control) {
  // Set before anyone is told, since Controls reads it through Focused.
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

TControl* TForm::Placed(const void* control) const {
  const auto placed = std::find(controls_.begin(), controls_.end(), control);
  return placed == controls_.end() ? nullptr : *placed;
}

void TForm::Activate(const void* control) {
  if (TControl* placed = Placed(control)) placed->Activate();
}

bool TForm::Focus(const void* control) {
  TControl* placed = Placed(control);
  if (!placed || !placed->TabStop()) return false;
  // Only a request: active_ changes once the counterpart reports GotFocus.
  placed->SetFocus();
  return true;
}

void TForm::MakeWindow(WidgetSet& widgets) {
  // The window comes first, as each control's counterpart is made inside it.
  Attach(widgets.CreateForm(*this));
  for (TControl* control : controls_) control->CreateNative(*Peer());
}

void TForm::Show() {
  if (!Peer()) return;
  Peer()->Show();
  FocusFirstControl();
}

// Picks the lowest tab order; the strict comparison leaves ties to the control placed first, so
// orders 2, 0, 0 choose the second.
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
