#pragma once

#include <exception>
#include <utility>

namespace platform::win32 {

// An exception thrown by a handler while Windows dispatches a message
// cannot unwind through user32: the window procedure keeps it here, and
// the message loop throws it again once the dispatch has returned.
class PendingException {
 public:
  // Keeps the exception being handled; the first one is what went wrong,
  // later ones follow from it.
  void Keep() {
    if (!pending_) pending_ = std::current_exception();
  }
  void Rethrow() {
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
  }

 private:
  std::exception_ptr pending_;
};

}  // namespace platform::win32
