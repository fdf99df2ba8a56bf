// The program's window with a Draw command that says on stdout each time
// it runs, then, when SPHERE_CLICK_GATE names a file, waits until that file
// is there: a slow handler whose end a test decides.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/start_up.h"
#include "app/tform1.h"

namespace {

// Against a test that never opens the gate.
constexpr auto kGateTimeout = std::chrono::seconds(120);

void SayAndWait(platform::TObject*) {
  std::puts("click");
  std::fflush(stdout);
  const char* gate = std::getenv("SPHERE_CLICK_GATE");
  const auto deadline = std::chrono::steady_clock::now() + kGateTimeout;
  while (gate && !std::filesystem::exists(gate) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

int main() {
  return platform::RunProgram([] {
    StartUp(Form1, [](TForm1& form) { form.Button1->OnClick = SayAndWait; });
  });
}
