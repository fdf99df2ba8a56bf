#include "callgrind_count.h"

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "e2e/harness/wait.h"

namespace bench {
namespace {

// A bound against hangs: callgrind answers in well under a second.
constexpr std::chrono::seconds kControlTimeout{60};

// The "totals:" (or, from older callgrinds, "summary:") line of one dump:
// its instructions, the only event counted. Callgrind writes it last.
std::optional<long long> TotalOf(const std::filesystem::path& dump) {
  std::ifstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    for (const std::string key : {"totals: ", "summary: "}) {
      if (line.starts_with(key)) return std::stoll(line.substr(key.size()));
    }
  }
  return std::nullopt;
}

std::filesystem::path DumpFile(const std::filesystem::path& folder,
                               int number) {
  return folder / ("out." + std::to_string(number));
}

// callgrind_control with that option, for the program `pid`.
void Control(const char* option, pid_t pid) {
  e2e::ChildProcess control({{"callgrind_control", option, std::to_string(pid)},
                             e2e::EnvironmentWith({})});
  if (control.WaitForExit(kControlTimeout) != 0) {
    throw std::runtime_error(std::string("callgrind_control ") + option +
                             " failed: " + control.Stdout() + control.Stderr());
  }
}

}  // namespace

InstructionCount::InstructionCount() {
  std::string folder =
      (std::filesystem::temp_directory_path() / "callgrind.XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    throw std::runtime_error("cannot make a folder for callgrind's output");
  }
  folder_ = folder;
}

InstructionCount::~InstructionCount() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

e2e::Command InstructionCount::Wrap(e2e::Command command) const {
  std::vector<std::string> argv = {
      "valgrind", "--tool=callgrind", "--quiet",
      "--callgrind-out-file=" + (folder_ / "out").string()};
  argv.insert(argv.end(), command.argv.begin(), command.argv.end());
  command.argv = std::move(argv);
  return command;
}

void InstructionCount::Zero(pid_t pid) const { Control("--zero", pid); }

void InstructionCount::Dump(pid_t pid, int number) const {
  Control("--dump", pid);
  const auto dump = DumpFile(folder_, number);
  if (!e2e::WaitUntil([&] { return TotalOf(dump).has_value(); },
                      kControlTimeout)) {
    throw std::runtime_error("callgrind wrote no " + dump.string());
  }
}

std::vector<long long> InstructionCount::PerDump() const {
  // Dumps are out.1, out.2, ...; "out" itself holds what followed the last.
  std::vector<long long> counts;
  for (int number = 1;; ++number) {
    const auto dump = DumpFile(folder_, number);
    if (!std::filesystem::exists(dump)) break;
    const auto total = TotalOf(dump);
    if (!total) throw std::runtime_error("no total in " + dump.string());
    counts.push_back(*total);
  }
  return counts;
}

}  // namespace bench
