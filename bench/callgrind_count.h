#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/driver/child_process.h"

namespace bench {

// Counts with callgrind the instructions a program executes inside one
// function and all it calls, shared libraries included: collection is on
// only while that function runs. The counts are written out and zeroed at
// each dump, which the program asks for (CALLGRIND_DUMP_STATS) or which
// Dump asks for it, so that each call can have its own.
class InstructionCount {
 public:
  // `function` as callgrind names it; * matches any characters.
  explicit InstructionCount(std::string function);
  ~InstructionCount();
  InstructionCount(const InstructionCount&) = delete;
  InstructionCount& operator=(const InstructionCount&) = delete;

  // `command` run under callgrind, counting as above.
  e2e::Command Wrap(e2e::Command command) const;
  // Has the program `pid` write out its counts so far, and zero them, as
  // it would for a dump it asked for itself; returns once the dump, its
  // `number`th, is written. For a program that cannot ask, since it is not
  // ours to change. Throws std::runtime_error when the dump does not come.
  void Dump(pid_t pid, int number) const;
  // The instructions of each dump, in order: read once the program has
  // ended. Throws std::runtime_error when a count cannot be read.
  std::vector<long long> PerCall() const;

 private:
  std::string function_;
  std::filesystem::path folder_;
};

}  // namespace bench
