#include "app/start_up.h"
#include "app/tform1.h"

int main() {
  // RunProgram starts the widget set and the application object, and
  // reports whatever the start-up throws.
  return platform::RunProgram([] { StartUp(Form1); });
}
