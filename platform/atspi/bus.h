#pragma once

#include <systemd/sd-bus.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "atspi/host.h"

namespace platform::atspi {

struct BusCloser {
  // Closes without flushing: a bus that hangs must not hold us up.
  void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
using BusPtr = std::unique_ptr<sd_bus, BusCloser>;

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
// else the session bus's org.a11y.Bus. Nothing here waits on a bus:
// connecting, authenticating, saying Hello and embedding with the registry
// all go on from the event loop, so that a bus that is missing, stale, hung
// or dying changes nothing the program does or prints. A bus launcher that
// starts later, or again, is found through the published address; the
// registry is asked to embed the application again only once the one that
// had it is gone, since it keeps duplicates. NO_AT_BRIDGE=1 leaves it all
// out.
class AccessibilityBus final : private BusSource {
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

  void AskSession();
  void Connect(const std::string& address);
  void Embed();
  void Detach();

  static int OnAddress(sd_bus_message* reply, void* self, sd_bus_error*);
  static int OnMatchAdded(sd_bus_message* reply, void* self, sd_bus_error*);
  static int OnOwnerChanged(sd_bus_message* signal, void* self, sd_bus_error*);
  static int OnEmbedded(sd_bus_message* reply, void* self, sd_bus_error*);

  Host& host_;
  BusClient& client_;
  // Whether the host serves this: NO_AT_BRIDGE=1 leaves it all out.
  bool served_ = false;
  // The session bus while it is asked for the address.
  BusPtr session_;
  BusPtr bus_;
  std::string address_;
  // Where embedding stands: a call out, and whether a registry has us.
  bool embedding_ = false;
  bool embedded_ = false;
  // A registry came while a call was out, and may not have had it.
  bool registry_came_ = false;
  // Set once the session bus has answered, for when it is done.
  bool drop_session_ = false;
};

}  // namespace platform::atspi
