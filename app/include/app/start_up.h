#pragma once

#include <type_traits>

#include "platform/application.h"

// The program's start-up, run inside platform::RunProgram: every form
// class must have its stored layout; the application object initialises
// (the icon), makes the main form from its layout and runs until that form
// is closed. `adapt`, when given, changes the form before it shows: the
// test programs start as the program does, with a form class of their own
// or with Form1 changed.
template <typename Form>
void StartUp(Form*& form,
             std::type_identity_t<void (*)(Form&)> adapt = nullptr) {
  platform::RequireDerivedFormResource = true;
  platform::Application->Initialize();
  platform::Application->CreateForm(form);
  if (adapt) adapt(*form);
  platform::Application->Run();
}
