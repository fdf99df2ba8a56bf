#pragma once

#include <systemd/sd-bus.h>

#include <deque>
#include <functional>
#include <optional>

#include "atspi/host.h"

namespace platform::atspi {

// Keys go to the registry before the program: a screen reader listening
// there may take one (its own commands, KP_Enter's "where am I" say), and
// the program then never sees it. The registry is asked one key at a time,
// as it hears them from every toolkit; the program goes on meanwhile, and
// the keys behind wait their turn, so that each window gets its own in the
// order they came. A registry that does not answer within kAnswerTime is
// taken as hung: the key goes to the program, as do the ones behind it and
// all that come until the registry answers a ping again, so that a hung
// registry holds a key up once, not each one.
//
// Delivery never runs inside the bus's own processing, which the program's
// handlers could not re-enter: answers only mark the keys, and
// DeliverReady, called once the bus is done, hands them on.
class KeyForwarding {
 public:
  using Deliver = std::function<void()>;
  static constexpr std::uint64_t kAnswerTime = 1'000'000;  // microseconds

  KeyForwarding() = default;
  ~KeyForwarding();
  KeyForwarding(const KeyForwarding&) = delete;
  KeyForwarding& operator=(const KeyForwarding&) = delete;

  // A key for `window`, which `deliver` hands to the program. Without a
  // key, `deliver` runs once the keys before it are handed on or taken:
  // what the window does on losing the keyboard, say. `bus` is null while
  // no registry has the application: the key then goes at once, unless
  // keys before it still wait.
  void Forward(sd_bus* bus, const void* window, std::optional<KeyEvent> key,
               Deliver deliver);
  // The window is going: none of its keys is handed on.
  void Forget(const void* window);
  // The registry, or the bus, is gone: no answer will come, and the keys
  // that wait go to the program.
  void Detached();

  // Whether keys are ready to be handed on.
  bool Ready() const;
  // Hands on the keys that are ready, in order, up to the first that still
  // waits for an answer. What the program's handlers throw comes out, the
  // rest staying queued.
  void DeliverReady();

  // The call's argument as the registry takes it, (uinnisb).
  static int AppendEvent(sd_bus_message* call, const KeyEvent& key);

 private:
  enum class State { kWaiting, kAsked, kDeliver, kDrop };
  struct Pending {
    const void* window;
    std::optional<KeyEvent> key;
    Deliver deliver;
    State state;
  };

  void AskNext();
  bool Ask(const KeyEvent& key);
  void Answered(sd_bus_message* reply);
  void Ping();
  void DropCall();
  static int OnAnswer(sd_bus_message* reply, void* self, sd_bus_error*);
  static int OnPing(sd_bus_message* reply, void* self, sd_bus_error*);

  std::deque<Pending> queue_;
  sd_bus* bus_ = nullptr;  // the bus of the call out, and of the ping
  sd_bus_slot* call_ = nullptr;
  sd_bus_slot* ping_ = nullptr;
  bool hung_ = false;
};

}  // namespace platform::atspi
