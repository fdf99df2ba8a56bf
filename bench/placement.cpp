/*
 * Chooses two little-used processors and ties threads to them. QuietProcessors reads the idle
 * counters of /proc/stat twice, half a second apart, and ranks the allowed processors by the
 * difference. PinProcess and PinThisThread both go through Pin, which sets a mask of one processor
 * and throws when the kernel refuses it.
 */
#include "placement.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace bench {
namespace {

// Each processor's idle time so far, from /proc/stat, in clock ticks.
std::map<int, long long> IdleTicks() {
  std::ifstream in("/proc/stat");
  std::map<int, long long> idle;
  std::string line;
  while (std::getline(in, line)) {
    // The line for the whole machine has a space after "cpu" and is skipped; "cpu3 10 0 5 900"
    // gives processor 3 with 900 idle ticks.
    if (!line.starts_with("cpu") || line[3] == ' ') continue;
    std::istringstream fields(line.substr(3));
    int processor = 0;
    long long user = 0, nice = 0, system = 0, idle_ticks = 0;
    fields >> processor >> user >> nice >> system >> idle_ticks;
    idle[processor] = idle_ticks;
  }
  return idle;
}

cpu_set_t Only(int processor) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(processor, &set);
  return set;
}

void Pin(pid_t thread, int processor) {
  const cpu_set_t set = Only(processor);
  if (sched_setaffinity(thread, sizeof set, &set) != 0) {
    throw std::runtime_error("cannot pin thread " + std::to_string(thread) +
                             " to processor " + std::to_string(processor));
  }
}

}  // namespace

Processors QuietProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  const auto before = IdleTicks();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto after = IdleTicks();
  std::vector<std::pair<long long, int>> idlest;  // idle ticks, processor
  for (const auto& [processor, ticks] : after) {
    if (CPU_ISSET(processor, &allowed) && before.contains(processor)) {
      idlest.emplace_back(ticks - before.at(processor), processor);
    }
  }
  if (idlest.size() < 2) {
    throw std::runtime_error(
        "this process may run on fewer than two processors");
  }
  // Reverse iterators put the most idle first, and on equal ticks the higher number: (40, 0), (50,
  // 1), (50, 3) gives processors 3 and 1.
  std::sort(idlest.rbegin(), idlest.rend());
  return {idlest[0].second, idlest[1].second};
}

// Covers the threads listed at this moment; one started later inherits the mask of the thread that
// creates it.
void PinProcess(pid_t pid, int processor) {
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    Pin(std::stoi(task.path().filename().string()), processor);
  }
}

// To sched_setaffinity, thread 0 is the calling thread.
void PinThisThread(int processor) { Pin(0, processor); }

}  // namespace bench
