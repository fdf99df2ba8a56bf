// The program's window with a Draw command that throws: what the library
// does with an error a handler did not catch, on every widget set.
#include <stdexcept>

#include "app/start_up.h"
#include "app/tform1.h"

int main() {
  return platform::RunProgram([] {
    StartUp(Form1, [](TForm1& form) {
      form.Button1->OnClick = [](platform::TObject*) {
        throw std::runtime_error("The Draw command failed on purpose.");
      };
    });
  });
}
