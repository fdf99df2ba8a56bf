// Feeds arbitrary bytes to a form as its stored layout, on a widget set
// without a display. Every outcome must be a form or a platform::Exception
// that names the line; anything else (a crash, another exception, a hang)
// is a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fake_widget_set.h"
#include "platform/button.h"
#include "platform/exception.h"
#include "platform/form.h"
#include "platform/paint_box.h"

namespace {

class TFuzzForm : public platform::TForm {
 public:
  using TForm::TForm;
  platform::TButton* Button1 = nullptr;
  platform::TPaintBox* PaintBox1 = nullptr;
  void Button1Click(platform::TObject*) {}

  const platform::FormClass& ClassInfo() const override {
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
  testing_support::FakeWidgetSet widgets;
  widgets.resources["TFORM1"].assign(reinterpret_cast<const char*>(data), size);
  try {
    TFuzzForm form(nullptr);
    form.Load(widgets);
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
