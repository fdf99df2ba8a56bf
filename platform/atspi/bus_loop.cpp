/*
 * Fits an sd-bus connection into a poll loop: AddToWait adds its descriptor, events and deadline
 * before the wait, and HandleSome dispatches what has come after it.
 */
#include "atspi/bus_loop.h"

#include <time.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace platform::atspi {
namespace {

constexpr int kMessagesPerTurn = 64;

// How long until the bus wants to run, in milliseconds; -1 for never.
int Timeout(sd_bus* bus) {
  std::uint64_t due = 0;
  if (sd_bus_get_timeout(bus, &due) < 0) return 0;
  // The deadline is an absolute CLOCK_MONOTONIC time in microseconds, UINT64_MAX meaning none.
  if (due == UINT64_MAX) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t now_us =
      static_cast<std::uint64_t>(now.tv_sec) * 1000000 +
      static_cast<std::uint64_t>(now.tv_nsec) / 1000;
  if (due <= now_us) return 0;
  // Rounded up, so that the wait does not end just short of the deadline and spin: 1 µs left gives
  // (1 + 999) / 1000 = 1 ms, not 0.
  return static_cast<int>(
      std::min<std::uint64_t>((due - now_us + 999) / 1000, INT_MAX));
}

}  // namespace

void AddToWait(sd_bus* bus, std::vector<pollfd>& fds, int& timeout) {
  const int fd = sd_bus_get_fd(bus);
  const int events = sd_bus_get_events(bus);
  const int due = Timeout(bus);
  if (fd < 0 || events < 0) {
    timeout = 0;  // handling it finds out what is wrong
    return;
  }
  fds.push_back({fd, static_cast<short>(events), 0});
  if (due >= 0 && (timeout < 0 || due < timeout)) timeout = due;
}

bool HandleSome(sd_bus* bus) {
  for (int i = 0; i < kMessagesPerTurn; ++i) {
    const int r = sd_bus_process(bus, nullptr);
    if (r < 0) return false;
    if (r == 0) break;
  }
  return true;
}

}  // namespace platform::atspi
