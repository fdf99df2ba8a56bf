/*
 * Runs the Python probe as a child process, with the environment of a client of the desktop's
 * services, and hands back what it prints. Probe() waits for the end and returns the whole output,
 * while EventProbe keeps the child and reads its output as it grows. Two marker lines divide that
 * output: events stand between kListening and kCache, the cache's contents after kCache.
 */
#include "e2e/a11y/atspi_probe.h"

#include <signal.h>

#include <chrono>
#include <sstream>
#include <stdexcept>

#include "e2e/harness/wait.h"

namespace e2e {
namespace {

// The probe waits at most a minute for what it is asked; this bounds it
// as a whole.
constexpr auto kProbeTimeout = std::chrono::seconds(120);
constexpr std::string_view kListening = "listening\n";
constexpr std::string_view kCache = "cache:\n";

// The lines of `text` between `after` (or its start) and `before` (or its
// end).
std::vector<std::string> LinesBetween(const std::string& text,
                                      std::string_view after,
                                      std::string_view before) {
  // A missing `after` moves the start to the end of the text, which gives no lines; a missing
  // `before` takes all that is left. In "listening\nfocus\ncache:\n", cut between the two markers,
  // `from` is 10 and `to` is 16, leaving the one line "focus".
  std::size_t from = after.empty() ? 0 : text.find(after);
  from = from == std::string::npos ? text.size() : from + after.size();
  const std::size_t to = before.empty() ? text.npos : text.find(before, from);
  std::vector<std::string> lines;
  std::istringstream in(text.substr(from, to == text.npos ? to : to - from));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::unique_ptr<ChildProcess> StartProbe(
    const AccessibilityDesktop& desktop,
    const std::vector<std::string>& arguments) {
  Command command{{SPHERE_PYTHON, SPHERE_PROBE}, desktop.ClientEnvironment()};
  command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
  return std::make_unique<ChildProcess>(command);
}

std::string Probe(const AccessibilityDesktop& desktop,
                  const std::vector<std::string>& arguments) {
  const auto probe = StartProbe(desktop, arguments);
  const auto code = probe->WaitForExit(kProbeTimeout);
  // An empty optional is unequal to 0 as well, so a timeout and a failing exit code both throw.
  if (code != 0) {
    throw std::runtime_error(
        "the probe (" + arguments.front() + ") " +
        (code ? "failed: " + probe->Stderr() : std::string("did not end")));
  }
  return probe->Stdout();
}

namespace {

std::vector<std::string> EventsArguments(
    const std::string& app, std::size_t count,
    const std::vector<std::string>& kinds) {
  std::vector<std::string> arguments{"events", app, std::to_string(count)};
  arguments.insert(arguments.end(), kinds.begin(), kinds.end());
  return arguments;
}

}  // namespace

EventProbe::EventProbe(const AccessibilityDesktop& desktop,
                       const std::string& app, std::size_t count,
                       const std::vector<std::string>& kinds)
    : process_(StartProbe(desktop, EventsArguments(app, count, kinds))) {
  // The wait also ends when the probe exits, so a failed start is reported without sitting out the
  // timeout; Running() is then asked again to tell the two apart.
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

// The probe may still be waiting for events that never reach its count.
EventProbe::~EventProbe() { process_->Kill(); }

bool EventProbe::WaitForCache() {
  return WaitUntil(
      [&] { return process_->Stdout().find(kCache) != std::string::npos; },
      kProbeTimeout);
}

std::vector<std::string> EventProbe::Events() const {
  return LinesBetween(process_->Stdout(), kListening, kCache);
}

std::vector<std::string> EventProbe::Cache() const {
  const std::string out = process_->Stdout();
  if (out.find(kCache) == std::string::npos) return {};
  return LinesBetween(out, kCache, "");
}

}  // namespace e2e
