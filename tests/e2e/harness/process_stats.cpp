#include "e2e/harness/process_stats.h"

#include <fstream>
#include <limits>
#include <string>

namespace e2e {
namespace {

// The value after `key` in a /proc file of "key value" lines.
long long Field(pid_t pid, const char* file, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string name;
  while (in >> name) {
    long long value = 0;
    if (name == key && in >> value) return value;
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return -1;
}

}  // namespace

long ResidentKilobytes(pid_t pid) {
  return static_cast<long>(Field(pid, "status", "VmRSS:"));
}

long long BytesWritten(pid_t pid) { return Field(pid, "io", "wchar:"); }

long long CpuNanoseconds(pid_t pid) {
  // schedstat's first figure, kept in nanoseconds, where stat counts ticks.
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long nanoseconds = -1;
  in >> nanoseconds;
  return in ? nanoseconds : -1;
}

}  // namespace e2e
