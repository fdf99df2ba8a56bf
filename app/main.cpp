#include "app/tform1.h"
#include "platform/application.h"

int main() {
  // RunProgram starts the widget set and the application object, and
  // reports whatever the start-up below throws.
  return platform::RunProgram([] {
    platform::RequireDerivedFormResource = true;
    platform::Application->Initialize();
    platform::Application->CreateForm(Form1);
    platform::Application->Run();
  });
}
