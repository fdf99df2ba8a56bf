#include "atspi/bus.h"

#include <time.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace platform::atspi {
namespace {

constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kRegistryWatch =
    "type='signal',sender='org.freedesktop.DBus',"
    "path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
    "member='NameOwnerChanged',arg0='org.a11y.atspi.Registry'";
// Messages handled in one turn of the loop at most, so that a bus that
// floods us cannot starve the desktop's events.
constexpr int kMessagesPerTurn = 64;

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

// How long until the bus wants to run, in milliseconds; -1 for never.
int Timeout(sd_bus* bus) {
  std::uint64_t due = 0;
  if (sd_bus_get_timeout(bus, &due) < 0) return 0;
  if (due == UINT64_MAX) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t now_us =
      static_cast<std::uint64_t>(now.tv_sec) * 1000000 +
      static_cast<std::uint64_t>(now.tv_nsec) / 1000;
  if (due <= now_us) return 0;
  return static_cast<int>(
      std::min<std::uint64_t>((due - now_us + 999) / 1000, INT_MAX));
}

void Add(sd_bus* bus, std::vector<pollfd>& fds, int& timeout) {
  const int fd = sd_bus_get_fd(bus);
  const int events = sd_bus_get_events(bus);
  const int due = Timeout(bus);
  if (fd < 0 || events < 0) {
    timeout = 0;  // Process finds out what is wrong
    return;
  }
  fds.push_back({fd, static_cast<short>(events), 0});
  if (due >= 0 && (timeout < 0 || due < timeout)) timeout = due;
}

// Handles what the bus has; false when it has failed.
bool Drain(sd_bus* bus) {
  for (int i = 0; i < kMessagesPerTurn; ++i) {
    const int r = sd_bus_process(bus, nullptr);
    if (r < 0) return false;
    if (r == 0) break;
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
    AskSession();
  } else {
    Connect(address);
  }
}

AccessibilityBus::~AccessibilityBus() {
  if (served_) host_.Serve(nullptr);
}

void AccessibilityBus::AskSession() {
  sd_bus* session = nullptr;
  if (sd_bus_open_user(&session) < 0) return;
  session_.reset(session);
  if (sd_bus_call_method_async(session, nullptr, "org.a11y.Bus",
                               "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                               OnAddress, this, "") < 0) {
    session_.reset();
  }
}

int AccessibilityBus::OnAddress(sd_bus_message* reply, void* data,
                                sd_bus_error*) {
  auto& self = *static_cast<AccessibilityBus*>(data);
  self.drop_session_ = true;
  const char* address = nullptr;
  if (!sd_bus_message_is_method_error(reply, nullptr) &&
      sd_bus_message_read(reply, "s", &address) > 0 && *address &&
      !(self.bus_ && self.address_ == address)) {
    self.Connect(address);
  }
  return 0;
}

void AccessibilityBus::PublishedAddressChanged() {
  const std::string address = host_.PublishedBusAddress();
  if (!address.empty() && !(bus_ && address == address_)) Connect(address);
}

void AccessibilityBus::Connect(const std::string& address) {
  Detach();
  address_ = address;
  if (!IsLocal(address)) return;
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return;
  BusPtr owned(bus);
  // Once AddMatch is answered, so is Hello, and our unique name is known.
  if (sd_bus_set_address(bus, address.c_str()) < 0 ||
      sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0 ||
      sd_bus_add_match_async(bus, nullptr, kRegistryWatch, OnOwnerChanged,
                             OnMatchAdded, this) < 0) {
    return;
  }
  bus_ = std::move(owned);
  client_.Connected(bus);
}

void AccessibilityBus::Detach() {
  if (!bus_) return;
  bus_.reset();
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
  if (session_) Add(session_.get(), fds, timeout);
  if (bus_) Add(bus_.get(), fds, timeout);
  return client_.WorkLeft() ? 0 : timeout;
}

void AccessibilityBus::Process() {
  if (session_ && (!Drain(session_.get()) || drop_session_)) {
    session_.reset();
    drop_session_ = false;
  }
  if (bus_ && !Drain(bus_.get())) Detach();
  const int events = bus_ ? sd_bus_get_events(bus_.get()) : 0;
  client_.TurnEnded(events >= 0 && !(events & POLLOUT));
}

}  // namespace platform::atspi
