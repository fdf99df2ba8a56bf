// A program whose one form class has no stored layout, started the way
// app/main.cpp starts TForm1: it has to fail with the library's error.
#include "platform/application.h"
#include "platform/form.h"

namespace {

class TForm2 : public platform::TForm {
 public:
  using TForm::TForm;

 protected:
  const platform::FormClass& ClassInfo() const override {
    static constexpr platform::FormClass kClass{"TForm2", {}, {}};
    return kClass;
  }
};

TForm2* Form2 = nullptr;

}  // namespace

int main() {
  return platform::RunProgram([] {
    platform::RequireDerivedFormResource = true;
    platform::Application->Initialize();
    platform::Application->CreateForm(Form2);
    platform::Application->Run();
  });
}
