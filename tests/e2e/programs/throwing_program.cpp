// The program's window with a Draw command that throws: what the library
// does with an error a handler did not catch, on every widget set. With
// THROWING_PROGRAM_OUT_OF_MEMORY set, what it throws is the standard
// library's word that memory ran out.
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "app/start_up.h"
#include "app/tform1.h"

int main() {
  return platform::RunProgram([] {
    StartUp(Form1, [](TForm1& form) {
      form.Button1->OnClick = [](platform::TObject*) {
        if (std::getenv("THROWING_PROGRAM_OUT_OF_MEMORY")) {
          throw std::bad_alloc();
        }
        throw std::runtime_error("The Draw command failed on purpose.");
      };
    });
  });
}
