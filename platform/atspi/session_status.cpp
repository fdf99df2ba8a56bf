/*
 * Follows the org.a11y.Status properties on the session bus and turns them into on and off calls
 * to a client. The constructor only sends the signal match and the GetAll call; their answers
 * arrive later, while Process runs the bus from the owner's poll loop. The first answer and each
 * later signal for that interface take the same path: Read stores the two flags, then Follow acts
 * if their combined value has changed.
 */
#include "atspi/session_status.h"

#include <string_view>

namespace platform::atspi {
namespace {

constexpr const char* kService = "org.a11y.Bus";
constexpr const char* kPath = "/org/a11y/bus";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// Its data() also goes out as a C string, which works because the view covers a whole literal.
constexpr std::string_view kStatus = "org.a11y.Status";

}  // namespace

SessionStatus::SessionStatus(Client& client) : client_(client) {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return;
  // The match and the calls below pass no slot to keep, so they belong to the connection and end
  // with it, as do the callbacks that hold `this`.
  bus_.reset(bus);
  // Watched before it is asked: a change comes after the answer then, as
  // the bus keeps the order. The sender goes unnamed: sd-bus matches a
  // message's unique sender, not the well-known name.
  if (sd_bus_match_signal_async(bus, nullptr, nullptr, kPath, kProperties,
                                "PropertiesChanged", OnChanged, nullptr,
                                this) < 0 ||
      sd_bus_call_method_async(bus, nullptr, kService, kPath, kProperties,
                               "GetAll", OnStatus, this, "s",
                               kStatus.data()) < 0) {
    bus_.reset();
  }
}

void SessionStatus::Prepare(std::vector<pollfd>& fds, int& timeout) {
  if (bus_) AddToWait(bus_.get(), fds, timeout);
}

void SessionStatus::Process() {
  if (bus_ && !HandleSome(bus_.get())) bus_.reset();
}

// A flag the message does not name keeps its value, as a change signal may carry one property
// alone.
void SessionStatus::Read(sd_bus_message* properties) {
  if (sd_bus_message_enter_container(properties, 'a', "{sv}") <= 0) return;
  while (sd_bus_message_enter_container(properties, 'e', "sv") > 0) {
    const char* name = nullptr;
    if (sd_bus_message_read(properties, "s", &name) < 0) return;
    const std::string_view property = name;
    bool* flag = property == "IsEnabled"             ? &is_enabled_
                 : property == "ScreenReaderEnabled" ? &screen_reader_
                                                     : nullptr;
    // sd-bus stores a "b" as an int, so reading straight into the bool would write past it.
    int value = 0;
    if (flag && sd_bus_message_enter_container(properties, 'v', "b") > 0) {
      if (sd_bus_message_read(properties, "b", &value) < 0 ||
          sd_bus_message_exit_container(properties) < 0) {
        return;
      }
      *flag = value;
    } else if (sd_bus_message_skip(properties, "v") < 0) {
      return;
    }
    if (sd_bus_message_exit_container(properties) < 0) return;
  }
}

// With IsEnabled already true, ScreenReaderEnabled turning true leaves `on` equal to on_ and
// nothing is sent. AccessibilityOff can come without a SessionAddress before it, when the switch
// goes off while GetAddress is still out.
void SessionStatus::Follow() {
  const bool on = is_enabled_ || screen_reader_;
  if (on == on_) return;
  on_ = on;
  if (!on) {
    client_.AccessibilityOff();
    return;
  }
  sd_bus_call_method_async(bus_.get(), nullptr, kService, kPath, "org.a11y.Bus",
                           "GetAddress", OnAddress, this, "");
}

int SessionStatus::OnStatus(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto& self = *static_cast<SessionStatus*>(data);
  if (sd_bus_message_is_method_error(reply, nullptr)) {
    self.is_enabled_ = true;
  } else {
    self.Read(reply);
  }
  self.Follow();
  return 0;
}

int SessionStatus::OnChanged(sd_bus_message* signal, void* data,
                             sd_bus_error*) {
  auto& self = *static_cast<SessionStatus*>(data);
  const char* interface = nullptr;
  if (sd_bus_message_read(signal, "s", &interface) < 0 ||
      interface != kStatus) {
    return 0;
  }
  // The interface name is read by now, so the property array is next.
  self.Read(signal);
  self.Follow();
  return 0;
}

int SessionStatus::OnAddress(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto& self = *static_cast<SessionStatus*>(data);
  const char* address = nullptr;
  // Turned off again while it was asked, it is not wanted.
  if (self.on_ && !sd_bus_message_is_method_error(reply, nullptr) &&
      sd_bus_message_read(reply, "s", &address) > 0 && *address) {
    self.client_.SessionAddress(address);
  }
  return 0;
}

}  // namespace platform::atspi
