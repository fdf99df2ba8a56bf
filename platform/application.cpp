/*
 * Owns the forms and runs the message loop. The first form reported as loaded becomes the main
 * form, and closing or destroying it ends the loop. Each adopted form brings a function that is
 * called once when the form is destroyed.
 */
#include "platform/application.h"

#include <cstdio>

#include "platform/exception.h"

namespace platform {

TApplication* Application = nullptr;

TApplication::~TApplication() {
  DestroyComponents();  // the forms go while the widget set still runs
}

void TApplication::Adopt(TForm& form, std::function<void()> forget) {
  forget_[&form] = std::move(forget);
  form.SetOwner(this);
}

void TApplication::Loaded(TForm& form) {
  if (main_form_) return;
  main_form_ = &form;
  widgets_.SetMainForm(form.NativeWindow());
}

void TApplication::FormClosed(TForm& form) {
  if (&form == main_form_) Terminate();
}

void TApplication::FormDestroyed(TForm& form) {
  if (&form == main_form_) {
    // Before its native window goes.
    widgets_.SetMainForm(nullptr);
    main_form_ = nullptr;
    Terminate();
  }
  const auto entry = forget_.find(&form);
  if (entry == forget_.end()) return;
  // Moved out and erased before the call, so that forget_ is already in order if the call leads
  // back here.
  const std::function<void()> forget = std::move(entry->second);
  forget_.erase(entry);
  forget();
}

void TApplication::Initialize() { widgets_.LoadApplicationIcon("MAINICON"); }

void TApplication::Run() {
  // Without a main form nothing could end the loop, so it is not started.
  if (!main_form_) return;
  main_form_->Show();
  while (!terminated_ && widgets_.HandleMessage()) {
  }
}

void TApplication::ShowException(const std::exception& error) {
  std::fprintf(stderr, "%s\n", ErrorText(error));
  widgets_.ShowError(widgets_.ApplicationTitle(), ErrorText(error));
}

}  // namespace platform
