// A program of one's own on the component library, as short as one can be:
// no form, no resources of its build. It links and starts like any other.
#include "platform/application.h"

int main() {
  return platform::RunProgram([] { platform::Application->Initialize(); });
}
