// Feeds arbitrary bytes to the program's TForm1 as its stored layout, on a
// widget set without a display. Every outcome must be a form or a
// platform::Exception that names the line; anything else (a crash, another
// exception, a hang) is a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/tform1.h"
#include "fake_widget_set.h"
#include "platform/exception.h"
#include "platform/form_loader.h"

namespace {

constexpr std::string_view kPrefix = "layout TFORM1, line ";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  testing_support::FakeWidgetSet widgets;
  widgets.resources["TFORM1"].assign(reinterpret_cast<const char*>(data), size);
  try {
    TForm1 form(nullptr);
    platform::LoadForm(form, widgets);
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
