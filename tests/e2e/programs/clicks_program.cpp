// The program's window with a Draw command that says on stdout each time
// it runs, then, when SPHERE_CLICK_GATE names a file, waits until that file
// is there: a slow handler whose end a test decides.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/application.h"
#include "platform/button.h"
#include "platform/form.h"
#include "platform/paint_box.h"

namespace {

// Against a test that never opens the gate.
constexpr auto kGateTimeout = std::chrono::seconds(120);

// Made from the program's own stored layout, TFORM1.
class TForm1 : public platform::TForm {
 public:
  using TForm::TForm;
  platform::TButton* Button1 = nullptr;
  platform::TPaintBox* PaintBox1 = nullptr;
  void Button1Click(platform::TObject*) {
    std::puts("click");
    std::fflush(stdout);
    const char* gate = std::getenv("SPHERE_CLICK_GATE");
    const auto deadline = std::chrono::steady_clock::now() + kGateTimeout;
    while (gate && !std::filesystem::exists(gate) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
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
