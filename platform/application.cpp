#include "platform/application.h"

#include <cstdio>

namespace platform {

TApplication* Application = nullptr;

TApplication::~TApplication() {
  DestroyComponents();  // the forms go while the widget set still runs
}

void TApplication::Adopt(TForm& form, std::function<void()> forget) {
  form.OnClose = [this](TObject* sender) {
    if (sender == main_form_) Terminate();
  };
  form.OnDestroy = [this, forget = std::move(forget)](TObject* sender) {
    if (sender == main_form_) {
      main_form_ = nullptr;
      Terminate();
    }
    forget();
  };
}

void TApplication::Initialize() { widgets_.LoadApplicationIcon("MAINICON"); }

void TApplication::Run() {
  if (!main_form_) return;
  main_form_->Show();
  while (!terminated_ && widgets_.HandleMessage()) {
  }
}

void TApplication::ShowException(const std::exception& error) {
  std::fprintf(stderr, "%s\n", error.what());
  widgets_.ShowError(widgets_.ApplicationTitle(), error.what());
}

}  // namespace platform
