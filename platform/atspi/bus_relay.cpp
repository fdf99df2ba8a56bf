/*
 * Connects to a Unix socket named by a D-Bus address and carries bytes between it and one end of a
 * socket pair, through one queue for each direction. Prepare asks poll for input while a queue has
 * room and for output while one holds something; Pump then reads and writes as far as the sockets
 * allow without blocking. Bytes from the bus pass the filter before they are queued, those to it
 * go unchanged.
 */
#include "atspi/bus_relay.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

namespace platform::atspi {
namespace {

// Held on its way before the side it comes from is read no more; and read
// at once, at most.
constexpr std::size_t kHeldAtMost = 4 * 1024 * 1024;
constexpr std::size_t kChunk = 64 * 1024;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An address's value, its %XX escapes undone; none when one is broken.
std::optional<std::string> Unescaped(std::string_view value) {
  std::string plain;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      plain += value[i];
      continue;
    }
    // Both digits must lie inside the value: "%4" has size 2, so at i = 0 the test 0 + 2 >= 2
    // rejects it.
    if (i + 2 >= value.size() || HexValue(value[i + 1]) < 0 ||
        HexValue(value[i + 2]) < 0) {
      return std::nullopt;
    }
    // "%2f" gives 2 * 16 + 15 = 47, a slash.
    plain +=
        static_cast<char>(HexValue(value[i + 1]) * 16 + HexValue(value[i + 2]));
    i += 2;
  }
  return plain;
}

// The socket one of an address's entries names: "unix:path=..." or
// "unix:abstract=...", beside keys such as guid=; none for another.
bool SocketOf(std::string_view entry, sockaddr_un& where, socklen_t& length) {
  constexpr std::string_view kUnix = "unix:";
  if (!entry.starts_with(kUnix)) return false;
  entry.remove_prefix(kUnix.size());
  while (!entry.empty()) {
    // find gives npos for the last pair, which min turns into the rest of the entry.
    const std::size_t comma = std::min(entry.find(','), entry.size());
    const std::string_view pair = entry.substr(0, comma);
    entry.remove_prefix(std::min(comma + 1, entry.size()));
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = pair.substr(0, equals);
    const bool abstract = key == "abstract";
    if (key != "path" && !abstract) continue;
    const std::optional<std::string> name = Unescaped(pair.substr(equals + 1));
    // With its NUL, or after the abstract one's leading one.
    if (!name || name->empty() || name->size() + 1 > sizeof where.sun_path) {
      return false;
    }
    where = {};
    where.sun_family = AF_UNIX;
    // An abstract name starts at sun_path[1], after the zero byte that marks it as abstract.
    std::memcpy(where.sun_path + (abstract ? 1 : 0), name->data(),
                name->size());
    // The exact length matters for an abstract name, since each byte counted belongs to it. The 1
    // is the closing NUL of a path or the leading one of an abstract name.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) +
                                    name->size() + 1);
    return true;
  }
  return false;
}

int ConnectTo(std::string_view address) {
  while (!address.empty()) {
    const std::size_t semicolon = std::min(address.find(';'), address.size());
    const std::string_view entry = address.substr(0, semicolon);
    address.remove_prefix(std::min(semicolon + 1, address.size()));
    sockaddr_un where{};
    socklen_t length = 0;
    // An entry of another transport or with a broken value is passed over, and the next one is
    // tried.
    if (!SocketOf(entry, where, length)) continue;
    const int fd =
        socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&where), length) == 0 ||
        errno == EINPROGRESS) {
      return fd;
    }
    close(fd);
  }
  return -1;
}

}  // namespace

std::unique_ptr<BusRelay> BusRelay::Connect(std::string_view address,
                                            int& sd_bus_end) {
  const int bus = ConnectTo(address);
  if (bus < 0) return nullptr;
  int pair[2];
  // On failure the bus's socket is closed here, as no relay exists yet to own it, and sd_bus_end
  // is left as it was.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) <
      0) {
    close(bus);
    return nullptr;
  }
  sd_bus_end = pair[1];
  return std::unique_ptr<BusRelay>(new BusRelay(bus, pair[0]));
}

BusRelay::~BusRelay() {
  close(bus_);
  close(ours_);
}

void BusRelay::Queue::Consume(std::size_t n) {
  read += n;
  if (read == bytes.size()) {
    bytes.clear();
    read = 0;
  } else if (read > kChunk && read > bytes.size() / 2) {
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<long>(read));
    read = 0;
  }
}

void BusRelay::Prepare(std::vector<pollfd>& fds) const {
  // A full queue stops the reading of the side that fills it, so a slow reader holds back the
  // sender instead of growing our memory.
  const auto room = [](const Queue& q) { return q.Size() < kHeldAtMost; };
  fds.push_back({bus_,
                 static_cast<short>((room(inbound_) ? POLLIN : 0) |
                                    (outbound_.Empty() ? 0 : POLLOUT)),
                 0});
  fds.push_back({ours_,
                 static_cast<short>((room(outbound_) ? POLLIN : 0) |
                                    (inbound_.Empty() ? 0 : POLLOUT)),
                 0});
}

bool BusRelay::Read(int from, Queue& to, InboundMessages* filter,
                    bool& drained) {
  std::uint8_t chunk[kChunk];
  drained = false;
  // Room is checked before each read, so an unfiltered queue can pass the limit by less than one
  // chunk.
  while (to.Size() < kHeldAtMost) {
    const ssize_t n = recv(from, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // Only EAGAIN proves that the socket was empty; after EINTR, or on leaving with the queue
      // full, more may be waiting, and Flushed must not say otherwise.
      drained = errno == EAGAIN;
      return true;
    }
    if (n <= 0) return false;
    const auto size = static_cast<std::size_t>(n);
    if (filter) {
      filter->Feed(chunk, size, to.bytes);
    } else {
      to.bytes.insert(to.bytes.end(), chunk, chunk + size);
    }
  }
  return true;
}

bool BusRelay::Write(Queue& from, int to) {
  while (!from.Empty()) {
    // May send only a part; the rest stays queued for a later turn. MSG_NOSIGNAL makes a closed
    // peer an error here rather than a SIGPIPE.
    const ssize_t n = send(to, from.bytes.data() + from.read, from.Size(),
                           MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    from.Consume(static_cast<std::size_t>(n));
  }
  return true;
}

bool BusRelay::Pump() {
  bool ignored = false;
  // sd-bus's end closing is sd-bus going, which ends the relay with it.
  Read(ours_, outbound_, nullptr, sd_bus_drained_);
  // What was just read from sd-bus leaves in the same turn. If the write fails, the bus is not
  // read.
  const bool bus_open =
      Write(outbound_, bus_) && Read(bus_, inbound_, &filter_, ignored);
  // Done even when the bus has failed, so that sd-bus can still get what arrived before.
  Write(inbound_, ours_);
  return bus_open;
}

}  // namespace platform::atspi
