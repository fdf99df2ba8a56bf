#include "platform/x11/dispatcher.h"

#include "platform/x11/top_level.h"

namespace platform::x11 {
namespace {

// What a modal window keeps from the rest: clicks, keys and close requests.
// Exposure and pointer crossings still go through, so the windows behind it
// keep painting themselves.
bool IsInput(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case ClientMessage:
      return true;
    default:
      return false;
  }
}

}  // namespace

void Dispatcher::Add(Window window, Window top_level, EventTarget& target) {
  entries_[window] = {top_level, &target};
}

void Dispatcher::Remove(Window window) { entries_.erase(window); }

void Dispatcher::Dispatch(XEvent& event) {
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    return;
  }
  if (AnswerPing(connection_, event)) return;
  const auto entry = entries_.find(event.xany.window);
  if (entry == entries_.end()) return;
  if (modal_ != None && entry->second.top_level != modal_ && IsInput(event)) {
    return;
  }
  entry->second.target->Handle(event);
}

Dispatcher::ModalScope::ModalScope(Dispatcher& dispatcher, Window top_level)
    : dispatcher_(dispatcher), outer_(dispatcher.modal_) {
  dispatcher_.modal_ = top_level;
}

Dispatcher::ModalScope::~ModalScope() { dispatcher_.modal_ = outer_; }

}  // namespace platform::x11
