#include "atspi/key_forwarding.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace platform::atspi {
namespace {

constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kControllerPath =
    "/org/a11y/atspi/registry/deviceeventcontroller";

// Neither a control character (C0, DEL, C1) nor a space.
bool IsGraphic(char32_t c) { return c > 0x20 && !(c >= 0x7f && c <= 0xa0); }

// What the listeners read as the key's text, as toolkits give it: the
// character its keysym stands for when that is something to see, with
// Control or without ("a" for Ctrl+A, "€"); else the keysym's name
// ("space", "Tab", "Shift_L").
std::string EventString(const KeyEvent& key) {
  char text[8] = {};
  if (IsGraphic(xkb_keysym_to_utf32(key.keysym)) &&
      xkb_keysym_to_utf8(key.keysym, text, sizeof text) > 0) {
    return text;
  }
  char name[64] = {};
  xkb_keysym_get_name(key.keysym, name, sizeof name);
  return name;
}

}  // namespace

KeyForwarding::~KeyForwarding() { DropCall(); }

int KeyForwarding::AppendEvent(sd_bus_message* call, const KeyEvent& key) {
  // Toolkits say it is text when it starts with a character to print,
  // which a character to see and a keysym's name always do.
  const std::string text = EventString(key);
  return sd_bus_message_append(call, "(uinnisb)", key.pressed ? 0u : 1u,
                               static_cast<std::int32_t>(key.keysym),
                               static_cast<std::int16_t>(key.keycode),
                               static_cast<std::int16_t>(key.modifiers),
                               static_cast<std::int32_t>(key.time),
                               text.c_str(), !text.empty());
}

void KeyForwarding::Forward(sd_bus* bus, const void* window,
                            std::optional<KeyEvent> key, Deliver deliver) {
  const bool ask = bus && key && !hung_;
  if (bus && key && hung_) {
    bus_ = bus;
    Ping();
  }
  queue_.push_back({window, std::move(key), std::move(deliver),
                    ask ? State::kWaiting : State::kDeliver});
  if (ask) {
    bus_ = bus;
    AskNext();
  }
  DeliverReady();
}

void KeyForwarding::Forget(const void* window) {
  for (Pending& pending : queue_) {
    if (pending.window != window) continue;
    pending.deliver = nullptr;
    // The one asked keeps its place until the answer comes.
    if (pending.state != State::kAsked) pending.state = State::kDrop;
  }
}

void KeyForwarding::Detached() {
  DropCall();
  hung_ = false;
  bus_ = nullptr;
  for (Pending& pending : queue_) {
    if (pending.state == State::kWaiting || pending.state == State::kAsked) {
      pending.state = pending.deliver ? State::kDeliver : State::kDrop;
    }
  }
}

bool KeyForwarding::Ready() const {
  return !queue_.empty() && (queue_.front().state == State::kDeliver ||
                             queue_.front().state == State::kDrop);
}

void KeyForwarding::DeliverReady() {
  while (Ready()) {
    // Off the queue before it runs: a handler may run a nested event loop,
    // which hands on the keys behind it, or throw.
    Deliver deliver = queue_.front().state == State::kDeliver
                          ? std::move(queue_.front().deliver)
                          : nullptr;
    queue_.pop_front();
    if (deliver) deliver();
  }
}

void KeyForwarding::AskNext() {
  if (call_) return;
  for (Pending& pending : queue_) {
    if (pending.state != State::kWaiting) continue;
    if (Ask(*pending.key)) {
      pending.state = State::kAsked;
      return;
    }
    pending.state = pending.deliver ? State::kDeliver : State::kDrop;
  }
}

bool KeyForwarding::Ask(const KeyEvent& key) {
  sd_bus_message* call = nullptr;
  int r = sd_bus_message_new_method_call(
      bus_, &call, kRegistry, kControllerPath,
      "org.a11y.atspi.DeviceEventController", "NotifyListenersSync");
  if (r < 0) return false;
  r = AppendEvent(call, key);
  if (r >= 0) {
    r = sd_bus_call_async(bus_, &call_, call, OnAnswer, this, kAnswerTime);
  }
  sd_bus_message_unref(call);
  return r >= 0;
}

int KeyForwarding::OnAnswer(sd_bus_message* reply, void* self, sd_bus_error*) {
  static_cast<KeyForwarding*>(self)->Answered(reply);
  return 0;
}

void KeyForwarding::Answered(sd_bus_message* reply) {
  call_ = sd_bus_slot_unref(call_);
  const auto asked = std::find_if(
      queue_.begin(), queue_.end(),
      [](const Pending& pending) { return pending.state == State::kAsked; });
  if (asked == queue_.end()) return;
  int taken = 0;
  if (sd_bus_message_is_method_error(reply, SD_BUS_ERROR_NO_REPLY)) {
    // No answer in time: hung, or as good as hung for someone typing.
    hung_ = true;
    for (Pending& pending : queue_) {
      if (pending.state == State::kWaiting) pending.state = State::kDeliver;
    }
    Ping();
  } else if (!sd_bus_message_is_method_error(reply, nullptr) &&
             sd_bus_message_read(reply, "b", &taken) < 0) {
    taken = 0;
  }
  asked->state = taken || !asked->deliver ? State::kDrop : State::kDeliver;
  AskNext();
}

void KeyForwarding::Ping() {
  if (ping_) return;
  sd_bus_call_method_async(bus_, &ping_, kRegistry, "/org/a11y/atspi/registry",
                           "org.freedesktop.DBus.Peer", "Ping", OnPing, this,
                           "");
}

int KeyForwarding::OnPing(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto& self = *static_cast<KeyForwarding*>(data);
  self.ping_ = sd_bus_slot_unref(self.ping_);
  if (!sd_bus_message_is_method_error(reply, nullptr)) self.hung_ = false;
  return 0;
}

void KeyForwarding::DropCall() {
  call_ = sd_bus_slot_unref(call_);
  ping_ = sd_bus_slot_unref(ping_);
}

}  // namespace platform::atspi
