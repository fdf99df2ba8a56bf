#include "atspi/bus.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace platform::atspi {
namespace {

constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kRegistryWatch =
    "type='signal',sender='org.freedesktop.DBus',"
    "path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
    "member='NameOwnerChanged',arg0='org.a11y.atspi.Registry'";

bool TurnedOff() {
  const char* value = std::getenv("NO_AT_BRIDGE");
  return value && std::string_view(value) == "1";
}

// Local sockets only: a published address may be any client's to set (the
// root property is), and the other kinds of address look names up or start
// programs.
bool IsLocal(std::string_view address) {
  if (address.empty()) return false;
  std::size_t at = 0;
  while (at <= address.size()) {
    const std::size_t end = std::min(address.find(';', at), address.size());
    if (!address.substr(at, end - at).starts_with("unix:")) return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

AccessibilityBus::AccessibilityBus(Host& host, BusClient& client)
    : host_(host), client_(client) {
  if (TurnedOff()) return;
  // Served before the address is read, so that no change comes in between.
  host_.Serve(this);
  served_ = true;
  const std::string address = host_.PublishedBusAddress();
  if (address.empty()) {
    SessionStatus::Client& client = *this;
    session_ = std::make_unique<SessionStatus>(client);
  } else {
    published_ = true;
    Connect(address);
  }
}

AccessibilityBus::~AccessibilityBus() {
  if (served_) host_.Serve(nullptr);
}

void AccessibilityBus::PublishedAddressChanged() {
  const std::string address = host_.PublishedBusAddress();
  if (address.empty()) return;
  // From now on the desktop says where the bus is.
  published_ = true;
  if (!(bus_ && address == address_)) Connect(address);
}

void AccessibilityBus::SessionAddress(const std::string& address) {
  if (!published_ && !(bus_ && address == address_)) Connect(address);
}

void AccessibilityBus::AccessibilityOff() {
  if (published_) return;
  Detach();
  address_.clear();
}

void AccessibilityBus::Connect(const std::string& address) {
  Detach();
  address_ = address;
  if (!IsLocal(address)) return;
  int relayed = -1;
  std::unique_ptr<BusRelay> relay = BusRelay::Connect(address, relayed);
  if (!relay) return;
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) {
    close(relayed);
    return;
  }
  BusPtr owned(bus);
  if (sd_bus_set_fd(bus, relayed, relayed) < 0) {
    close(relayed);
    return;
  }
  // No descriptors passed: the relay carries bytes alone. Trusted: every
  // client may ask any object anything, and sd-bus then asks the bus for no
  // caller's rights, which it would wait for, and the relay, which moves
  // nothing while it waits, never bring. Once AddMatch is answered, so is
  // Hello, and our unique name is known.
  if (sd_bus_negotiate_fds(bus, 0) < 0 || sd_bus_set_trusted(bus, 1) < 0 ||
      sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0 ||
      sd_bus_add_match_async(bus, nullptr, kRegistryWatch, OnOwnerChanged,
                             OnMatchAdded, this) < 0) {
    return;
  }
  relay_ = std::move(relay);
  bus_ = std::move(owned);
  client_.Connected(bus);
}

void AccessibilityBus::Detach() {
  if (!bus_) return;
  bus_.reset();
  relay_.reset();
  embedding_ = embedded_ = registry_came_ = false;
  client_.Detached();
}

int AccessibilityBus::OnMatchAdded(sd_bus_message*, void* data, sd_bus_error*) {
  static_cast<AccessibilityBus*>(data)->Embed();
  return 0;
}

void AccessibilityBus::Embed() {
  const char* name = nullptr;
  // Not ready, sd_bus_get_unique_name would wait for Hello's answer.
  if (sd_bus_is_ready(bus_.get()) <= 0 ||
      sd_bus_get_unique_name(bus_.get(), &name) < 0) {
    return;
  }
  registry_came_ = false;
  embedding_ =
      sd_bus_call_method_async(bus_.get(), nullptr, kRegistry, kRootPath,
                               "org.a11y.atspi.Socket", "Embed", OnEmbedded,
                               this, "(so)", name, kRootPath) >= 0;
}

int AccessibilityBus::OnEmbedded(sd_bus_message* reply, void* data,
                                 sd_bus_error*) {
  auto& self = *static_cast<AccessibilityBus*>(data);
  self.embedding_ = false;
  const char* name = nullptr;
  const char* path = nullptr;
  if (!sd_bus_message_is_method_error(reply, nullptr) &&
      sd_bus_message_read(reply, "(so)", &name, &path) > 0) {
    self.embedded_ = true;
    self.client_.Embedded(name, path);
  } else if (self.registry_came_) {
    // A new registry came while the call was out, and may not have had it.
    self.Embed();
  }
  return 0;
}

int AccessibilityBus::OnOwnerChanged(sd_bus_message* signal, void* data,
                                     sd_bus_error*) {
  auto& self = *static_cast<AccessibilityBus*>(data);
  const char* name = nullptr;
  const char* old_owner = nullptr;
  const char* new_owner = nullptr;
  if (sd_bus_message_read(signal, "sss", &name, &old_owner, &new_owner) < 0) {
    return 0;
  }
  if (*old_owner && self.embedded_) {
    self.embedded_ = false;
    self.client_.Detached();
  }
  if (!*new_owner) return 0;
  if (self.embedding_) {
    self.registry_came_ = true;
  } else if (!self.embedded_) {
    self.Embed();
  }
  return 0;
}

int AccessibilityBus::Prepare(std::vector<pollfd>& fds) {
  int timeout = -1;
  if (session_) session_->Prepare(fds, timeout);
  if (bus_) {
    AddToWait(bus_.get(), fds, timeout);
    relay_->Prepare(fds);
  }
  return client_.WorkLeft() ? 0 : timeout;
}

void AccessibilityBus::Process() {
  if (session_) session_->Process();
  // What came in, then what sd-bus made of it, then its answers on their
  // way out in the same turn.
  if (bus_ && !relay_->Pump()) Detach();
  if (bus_ && !HandleSome(bus_.get())) Detach();
  if (bus_ && !relay_->Pump()) Detach();
  const int events = bus_ ? sd_bus_get_events(bus_.get()) : 0;
  client_.TurnEnded(events >= 0 && !(events & POLLOUT) &&
                    (!relay_ || relay_->Flushed()));
}

}  // namespace platform::atspi
