// The program's window with a Draw command that throws: what the library
// does with an error a handler did not catch, on every widget set.
#include <stdexcept>

#include "platform/application.h"
#include "platform/button.h"
#include "platform/form.h"
#include "platform/paint_box.h"

namespace {

// Made from the program's own stored layout, TFORM1.
class TForm1 : public platform::TForm {
 public:
  using TForm::TForm;
  platform::TButton* Button1 = nullptr;
  platform::TPaintBox* PaintBox1 = nullptr;
  void Button1Click(platform::TObject*) {
    throw std::runtime_error("The Draw command failed on purpose.");
  }

 protected:
  const platform::FormClass& ClassInfo() const override {
    static constexpr platform::PublishedField kFields[] = {
        platform::Field<&TForm1::Button1>("Button1"),
        platform::Field<&TForm1::PaintBox1>("PaintBox1"),
    };
    static constexpr platform::PublishedMethod kMethods[] = {
        platform::Method<&TForm1::Button1Click>("Button1Click"),
    };
    static constexpr platform::FormClass kClass{"TForm1", kFields, kMethods};
    return kClass;
  }
};

TForm1* Form1 = nullptr;

}  // namespace

int main() {
  return platform::RunProgram([] {
    platform::RequireDerivedFormResource = true;
    platform::Application->Initialize();
    platform::Application->CreateForm(Form1);
    platform::Application->Run();
  });
}
