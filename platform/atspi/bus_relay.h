#pragma once

#include <poll.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "atspi/inbound_messages.h"

namespace platform::atspi {

// The accessibility bus's socket, relayed to sd-bus through a socket pair
// so that what comes from the bus passes InboundMessages first: sd-bus
// has one end of the pair as its connection, the relay the other and the
// bus's socket. Nothing in it waits: each turn moves what each side has
// to the other, as far as it takes it. So nothing may wait on sd-bus's
// connection either (a synchronous call): the relay moves nothing then.
class BusRelay {
 public:
  // Connects to the first of the address's local sockets (unix:path=,
  // unix:abstract=) that takes it; null when none does. `sd_bus_end` is
  // then sd-bus's end of the pair, its own to close.
  static std::unique_ptr<BusRelay> Connect(std::string_view address,
                                           int& sd_bus_end);
  ~BusRelay();
  BusRelay(const BusRelay&) = delete;
  BusRelay& operator=(const BusRelay&) = delete;

  void Prepare(std::vector<pollfd>& fds) const;
  // False once the bus's socket has closed or failed.
  bool Pump();
  // Nothing sd-bus has sent is still on its way to the bus.
  bool Flushed() const { return outbound_.Empty() && sd_bus_drained_; }

 private:
  // Bytes on their way, taken from the front.
  struct Queue {
    std::vector<std::uint8_t> bytes;
    std::size_t read = 0;
    bool Empty() const { return read == bytes.size(); }
    std::size_t Size() const { return bytes.size() - read; }
    void Consume(std::size_t n);
  };

  BusRelay(int bus, int ours) : bus_(bus), ours_(ours) {}
  // Reads what `from` has into `to`, through `filter` if one is given,
  // while `to` has room; false when `from` closed or failed.
  bool Read(int from, Queue& to, InboundMessages* filter, bool& drained);
  // Writes what `from` holds to `to`; false when `to` failed.
  bool Write(Queue& from, int to);

  const int bus_;
  const int ours_;
  InboundMessages filter_;
  Queue inbound_, outbound_;  // to sd-bus, and to the bus
  bool sd_bus_drained_ = true;
};

}  // namespace platform::atspi
