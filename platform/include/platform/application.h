#pragma once

#include <exception>
#include <functional>
#include <map>
#include <memory>

#include "platform/component.h"
#include "platform/form.h"
#include "platform/form_loader.h"
#include "platform/widget_set.h"

namespace platform {

// The application object: owns the forms and runs the event loop.
class TApplication : public TComponent, private FormOwner {
 public:
  explicit TApplication(WidgetSet& widgets)
      : TComponent(nullptr), widgets_(widgets) {}
  ~TApplication() override;

  // Loads "MAINICON" as the icon of the application and its windows.
  void Initialize();

  // Creates a form of that class from its stored layout and stores it in
  // `reference`, which is reset to nothing when construction fails and
  // when the form is freed, so it must outlive the form (a global, as a
  // program's form variable is). The first form made is the main window,
  // which the widget set is told; its native window stays hidden.
  template <typename Form>
  void CreateForm(Form*& reference) {
    auto form = std::make_unique<Form>(this);
    reference = form.get();
    Adopt(*form, [&reference] { reference = nullptr; });
    LoadForm(*form, widgets_);
    Loaded(*form.release());  // now owned by the application
  }

  // Shows the main window and handles events until told to terminate.
  void Run();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  TForm* MainForm() const { return main_form_; }

  // Reports an error the program did not catch: on stderr and in an error
  // box.
  void ShowException(const std::exception& error);

 private:
  // Ties a new form to the application: closing the main form ends the
  // program, and a form that goes is forgotten.
  void Adopt(TForm& form, std::function<void()> forget);
  void Loaded(TForm& form);
  void FormClosed(TForm& form) override;
  void FormDestroyed(TForm& form) override;

  WidgetSet& widgets_;
  TForm* main_form_ = nullptr;
  bool terminated_ = false;
  // What clears each form's reference once the form is gone.
  std::map<const TForm*, std::function<void()>> forget_;
};

// The one application object, alive while RunProgram runs.
extern TApplication* Application;

// Starts the widget set and the application object, runs `body` and ends
// them again. Returns the process's exit code: 0, or 1 when the desktop
// could not be reached or `body` threw.
int RunProgram(void (*body)());

}  // namespace platform
