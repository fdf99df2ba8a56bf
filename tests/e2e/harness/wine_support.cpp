#include "e2e/harness/wine_support.h"

#include <filesystem>
#include <stdexcept>

#include "e2e/harness/wait.h"

namespace e2e {
namespace {

// Bounds against hangs. Making a prefix takes a minute or more on a slow
// machine; Wine's processes end a few seconds after the program.
constexpr auto kPrefixTimeout = std::chrono::minutes(5);
constexpr auto kWineEndTimeout = std::chrono::seconds(120);
constexpr auto kKillTimeout = std::chrono::seconds(10);

std::optional<int> RunWineserver(const std::string& prefix,
                                 const std::string& option,
                                 std::chrono::milliseconds timeout) {
  // The server's socket is in the prefix, where cmake/wine-run.sh has Wine
  // keep it.
  ChildProcess server(
      Command{{"wineserver", option},
              EnvironmentWith({"WINEPREFIX=" + prefix, "TMPDIR=" + prefix})});
  return server.WaitForExit(timeout);
}

}  // namespace

Command WineSphereCommand(const WineSetup& setup) {
  return {{setup.wine_run, setup.arch, setup.prefix, setup.exe},
          EnvironmentWith({})};
}

void PrepareWine(const WineSetup& setup) {
  if (!std::filesystem::is_regular_file(setup.exe)) {
    throw std::runtime_error("no " + setup.exe +
                             ": build that Windows program first");
  }
  // wine-run.sh with no program makes the prefix, where it is not made
  // yet, and nothing else: the window waits need not cover that.
  ChildProcess make(
      Command{{setup.wine_run, setup.arch, setup.prefix}, EnvironmentWith({})});
  const std::optional<int> code = make.WaitForExit(kPrefixTimeout);
  if (code != 0) {
    throw std::runtime_error("cannot make the Wine prefix " + setup.prefix +
                             ": " + make.Stderr());
  }
  if (!WaitForWineToEnd(setup.prefix)) {
    throw std::runtime_error("Wine of the prefix " + setup.prefix +
                             " did not end");
  }
}

bool WaitForWineToEnd(const std::string& prefix) {
  if (RunWineserver(prefix, "-w", kWineEndTimeout) == 0) return true;
  RunWineserver(prefix, "-k", kKillTimeout);
  return false;
}

std::optional<platform::TColor> PaintedBackground(const Image& client_area) {
  Image shown = client_area;
  const platform::TColor background = shown.At(0, 0);
  const Image button = Crop(shown, kDrawButton);
  if (Differences(button, Image(button.width, button.height, background))
          .empty()) {
    return std::nullopt;
  }
  Fill(shown, kDrawButton, background);
  if (!Differences(shown, Image(shown.width, shown.height, background))
           .empty()) {
    return std::nullopt;
  }
  return background;
}

std::optional<platform::TColor> WaitForPaintedBackground(
    SphereProgram& program) {
  std::optional<platform::TColor> background;
  const auto look = [&] {
    return PaintedBackground(program.ReadScreen(program.Client()));
  };
  // Still so once the program has caught up: a look between Wine's paints
  // can find the button painted on what lay under the form, one colour
  // too, and take that for the background.
  if (!WaitUntil(
          [&] {
            background = look();
            return background && (program.CatchUp(), look() == background);
          },
          kWindowTimeout)) {
    return std::nullopt;
  }
  return background;
}

}  // namespace e2e
