#include "e2e/a11y/atspi_probe.h"

#include <signal.h>

#include <chrono>
#include <sstream>
#include <stdexcept>

#include "e2e/driver/wait.h"

namespace e2e {
namespace {

// The probe waits at most a minute for what it is asked; this bounds it
// as a whole.
constexpr auto kProbeTimeout = std::chrono::seconds(120);
constexpr std::string_view kListening = "listening\n";

Command ProbeCommand(const AccessibilityDesktop& desktop,
                     const std::vector<std::string>& arguments,
                     const std::vector<std::string>& settings) {
  Command command{{SPHERE_PYTHON, SPHERE_PROBE}, desktop.ClientEnvironment()};
  command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
  command.environment.insert(command.environment.end(), settings.begin(),
                             settings.end());
  return command;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::string Probe(const AccessibilityDesktop& desktop,
                  const std::vector<std::string>& arguments,
                  const std::vector<std::string>& settings) {
  ChildProcess probe(ProbeCommand(desktop, arguments, settings));
  const auto code = probe.WaitForExit(kProbeTimeout);
  if (code != 0) {
    throw std::runtime_error(
        "the probe (" + arguments.front() + ") " +
        (code ? "failed: " + probe.Stderr() : std::string("did not end")));
  }
  return probe.Stdout();
}

EventProbe::EventProbe(const AccessibilityDesktop& desktop,
                       const std::string& app)
    : process_(std::make_unique<ChildProcess>(
          ProbeCommand(desktop, {"events", app}, {}))) {
  if (!WaitUntil(
          [&] {
            return process_->Stdout().find(kListening) != std::string::npos ||
                   !process_->Running();
          },
          kProbeTimeout) ||
      !process_->Running()) {
    throw std::runtime_error("the event probe does not listen: " +
                             process_->Stderr());
  }
}

EventProbe::~EventProbe() { process_->Signal(SIGTERM); }

std::vector<std::string> EventProbe::Events() const {
  const std::string out = process_->Stdout();
  return Lines(out.substr(out.find(kListening) + kListening.size()));
}

bool EventProbe::WaitForEvents(std::size_t count) {
  return WaitUntil([&] { return Events().size() >= count; }, kProbeTimeout);
}

}  // namespace e2e
