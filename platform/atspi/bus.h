#pragma once

#include <systemd/sd-bus.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "atspi/bus_loop.h"
#include "atspi/bus_relay.h"
#include "atspi/host.h"
#include "atspi/session_status.h"

namespace platform::atspi {

// What the screen-reader layer hears of the accessibility bus.
class BusClient {
 public:
  // A new connection, still authenticating: the objects go on it now.
  virtual void Connected(sd_bus* bus) = 0;
  // The registry has taken the application in, as a child of that
  // accessible (the desktop); events may go out now.
  virtual void Embedded(std::string_view parent_name,
                        std::string_view parent_path) = 0;
  // The registry, or the whole connection, is gone: no events until
  // Embedded again.
  virtual void Detached() = 0;
  // After each turn of the loop, once the bus is done with it; `flushed`
  // when nothing is left to send: the answers given so far have gone.
  virtual void TurnEnded(bool flushed) = 0;
  // Whether TurnEnded has work that came outside the bus's turn: the loop
  // then turns again at once.
  virtual bool WorkLeft() const = 0;

 protected:
  ~BusClient() = default;
};

// The connection to the desktop's accessibility bus, found as the desktop
// finds it: where the desktop publishes it (Host::PublishedBusAddress),
// else the session bus's org.a11y.Bus, while its status says accessibility
// is on (SessionStatus). Nothing here waits on a bus:
// connecting, authenticating, saying Hello and embedding with the registry
// all go on from the event loop, so that a bus that is missing, stale, hung
// or dying changes nothing the program does or prints. A bus launcher that
// starts later, or again, is found through the published address; the
// registry is asked to embed the application again only once the one that
// had it is gone, since it keeps duplicates. NO_AT_BRIDGE=1 leaves it all
// out.
class AccessibilityBus final : private BusSource,
                               private SessionStatus::Client {
 public:
  AccessibilityBus(Host& host, BusClient& client);
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  // Where events go: the bus, while a registry has the application; null
  // otherwise.
  sd_bus* EventBus() const { return embedded_ ? bus_.get() : nullptr; }

 private:
  int Prepare(std::vector<pollfd>& fds) override;
  void Process() override;
  void PublishedAddressChanged() override;
  void SessionAddress(const std::string& address) override;
  void AccessibilityOff() override;

  void Connect(const std::string& address);
  void Embed();
  void Detach();

  static int OnMatchAdded(sd_bus_message* reply, void* self, sd_bus_error*);
  static int OnOwnerChanged(sd_bus_message* signal, void* self, sd_bus_error*);
  static int OnEmbedded(sd_bus_message* reply, void* self, sd_bus_error*);

  Host& host_;
  BusClient& client_;
  // Whether the host serves this: NO_AT_BRIDGE=1 leaves it all out.
  bool served_ = false;
  // Where the bus was found: where the desktop publishes it, which says
  // accessibility is on, or else on the session bus, which says when.
  bool published_ = false;
  std::unique_ptr<SessionStatus> session_;
  // The bus's socket, relayed to sd-bus's connection.
  std::unique_ptr<BusRelay> relay_;
  BusPtr bus_;
  std::string address_;
  // Where embedding stands: a call out, and whether a registry has us.
  bool embedding_ = false;
  bool embedded_ = false;
  // A registry came while a call was out, and may not have had it.
  bool registry_came_ = false;
};

}  // namespace platform::atspi
