/*
 * Runs a child process under a time limit and packs its exit code and output into an Outcome,
 * which Describe turns into a readable message.
 */
#include "package/run.h"

#include <chrono>

#include "e2e/harness/child_process.h"

namespace package_test {
namespace {

// A bound against hangs: packaging may rebuild a stale tree first.
constexpr auto kRunTimeout = std::chrono::minutes(15);

}  // namespace

Outcome RunCommand(const std::vector<std::string>& argv,
                   const std::vector<std::string>& overrides) {
  e2e::ChildProcess process({argv, e2e::EnvironmentWith(overrides)});
  // Waits before reading the output, so that a program which ends in time has written everything.
  const std::optional<int> code = process.WaitForExit(kRunTimeout);
  return {code, process.Stdout(), process.Stderr()};
}

std::string Describe(const std::vector<std::string>& argv,
                     const Outcome& outcome) {
  std::string text;
  for (const std::string& arg : argv) text += arg + " ";
  // Tests whether there is a code, not its value: 0 still reads as ended.
  text += outcome.exit_code
              ? "ended with exit code " + std::to_string(*outcome.exit_code)
              : std::string("did not end in time");
  return text + ":\n" + outcome.out + outcome.err;
}

}  // namespace package_test
