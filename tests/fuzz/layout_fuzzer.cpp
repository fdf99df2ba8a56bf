// Feeds arbitrary bytes to the stored-layout reader and applies what it
// reads to a form. Every outcome must be a form or a platform::Exception
// that names the line; anything else (a crash, another exception, a hang)
// is a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/button.h"
#include "platform/exception.h"
#include "platform/form.h"
#include "platform/form_loader.h"
#include "platform/layout.h"
#include "platform/paint_box.h"

namespace {

class TFuzzForm : public platform::TForm {
 public:
  using TForm::TForm;
  platform::TButton* Button1 = nullptr;
  platform::TPaintBox* PaintBox1 = nullptr;
  void Button1Click(platform::TObject*) {}

  static const platform::FormClass& Class() {
    static constexpr platform::PublishedField kFields[] = {
        platform::Field<&TFuzzForm::Button1>("Button1"),
        platform::Field<&TFuzzForm::PaintBox1>("PaintBox1"),
    };
    static constexpr platform::PublishedMethod kMethods[] = {
        platform::Method<&TFuzzForm::Button1Click>("Button1Click"),
    };
    static constexpr platform::FormClass kClass{"TForm1", kFields, kMethods};
    return kClass;
  }
};

constexpr std::string_view kPrefix = "layout TFORM1, line ";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const platform::LayoutObject layout = platform::ReadLayout(text, "TFORM1");
    TFuzzForm form(nullptr);
    platform::ApplyLayout(form, TFuzzForm::Class(), layout, "TFORM1");
  } catch (const platform::Exception& e) {
    const std::string_view message = e.what();
    if (message.substr(0, kPrefix.size()) != kPrefix ||
        message.find('\n') != std::string_view::npos) {
      std::fprintf(stderr, "error without its line: %s\n", e.what());
      std::abort();
    }
  }
  return 0;
}
