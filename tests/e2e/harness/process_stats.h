#pragma once

#include <sys/types.h>

namespace e2e {

// What Linux's /proc tells about a running process; -1 when it cannot be
// read (the process is gone).

// VmRSS: the memory it holds, in kB.
long ResidentKilobytes(pid_t pid);
// wchar: every byte it has written so far, to its X connection included.
long long BytesWritten(pid_t pid);
// The time its main thread has run on a processor, in nanoseconds.
long long CpuNanoseconds(pid_t pid);

}  // namespace e2e
