// A program whose one form class has no stored layout, started as the
// program starts: it has to fail with the library's error.
#include "app/start_up.h"
#include "platform/form.h"

namespace {

class TForm2 : public platform::TForm {
 public:
  using TForm::TForm;

  const platform::FormClass& ClassInfo() const override {
    return platform::Publish<TForm2>("TForm2");
  }
};

TForm2* Form2 = nullptr;

}  // namespace

int main() {
  return platform::RunProgram([] { StartUp(Form2); });
}
