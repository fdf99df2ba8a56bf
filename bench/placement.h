#pragma once

#include <sys/types.h>

namespace bench {

// Two processors of those this process may run on: the two that were the
// least busy over a short look at the machine.
struct Processors {
  int first, second;
};
Processors QuietProcessors();

// Pins every thread of the process to that processor.
void PinProcess(pid_t pid, int processor);
// Pins the calling thread alone.
void PinThisThread(int processor);

}  // namespace bench
