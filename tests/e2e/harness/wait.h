#pragma once

#include <chrono>
#include <thread>

namespace e2e {

// Polls `condition` until it holds or `timeout` has passed; says which. The
// bound is against hangs, so callers give it generously.
template <typename Condition>
bool WaitUntil(Condition&& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace e2e
