#pragma once

#include <sys/types.h>

#include <filesystem>
#include <vector>

#include "e2e/harness/child_process.h"

namespace bench {

// Counts with callgrind the instructions a program executes, shared
// libraries included, between a zero and a dump of its counts: a figure
// that does not move with the machine's load. The program asks for those
// itself (CALLGRIND_ZERO_STATS, CALLGRIND_DUMP_STATS) or Zero and Dump ask
// for it, for a program that is not ours to change.
class InstructionCount {
 public:
  InstructionCount();
  ~InstructionCount();
  InstructionCount(const InstructionCount&) = delete;
  InstructionCount& operator=(const InstructionCount&) = delete;

  // `command` run under callgrind.
  e2e::Command Wrap(e2e::Command command) const;
  // Zeroes the counts of the program `pid`. Throws std::runtime_error when
  // callgrind cannot be reached.
  void Zero(pid_t pid) const;
  // Has the program `pid` write out its counts since the last zero;
  // returns once that dump, its `number`th, is written. Throws
  // std::runtime_error when it does not come.
  void Dump(pid_t pid, int number) const;
  // The instructions of each dump, in order: read once the program has
  // ended. Throws std::runtime_error when a count cannot be read.
  std::vector<long long> PerDump() const;

 private:
  std::filesystem::path folder_;
};

}  // namespace bench
