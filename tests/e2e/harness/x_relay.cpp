#include "e2e/harness/x_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// How long the relay waits after an event it sends on its own: long
// enough for the client to have read it alone, short beside a round trip.
constexpr auto kEventGap = std::chrono::milliseconds(2);
// The display numbers tried, well above those of local servers.
constexpr int kFirstDisplay = 1000;
constexpr int kDisplays = 4000;
constexpr std::uint8_t kQueryExtension = 98;
constexpr std::uint8_t kGetInputFocus = 43;
constexpr std::uint8_t kReply = 1;
constexpr std::uint8_t kGenericEvent = 35;

// The server's abstract socket (XServer starts it with no other), as
// Xlib names it: a name with a leading NUL, not a file.
std::string SocketOf(const std::string& server_display) {
  return std::string(1, '\0') + "/tmp/.X11-unix/X" +
         server_display.substr(server_display.find(':') + 1);
}

std::size_t Padded(std::size_t n) { return (n + 3) / 4 * 4; }

// Numbers in the byte order the client chose at set-up.
struct ByteOrder {
  bool big_endian = false;

  std::uint32_t U16(std::string_view b, std::size_t at) const {
    const auto byte = [&](std::size_t i) {
      return std::uint32_t{static_cast<std::uint8_t>(b[at + i])};
    };
    return big_endian ? byte(0) << 8 | byte(1) : byte(1) << 8 | byte(0);
  }
  std::uint32_t U32(std::string_view b, std::size_t at) const {
    return big_endian ? U16(b, at) << 16 | U16(b, at + 2)
                      : U16(b, at + 2) << 16 | U16(b, at);
  }
  void Put16(std::string& b, std::size_t at, std::uint32_t value) const {
    b[at + (big_endian ? 1 : 0)] = static_cast<char>(value & 0xFF);
    b[at + (big_endian ? 0 : 1)] = static_cast<char>(value >> 8 & 0xFF);
  }
};

// What the two directions of one client's link share.
struct LinkState {
  std::atomic<bool> big_endian{false};
  // The sequence number of the last request the client sent.
  std::atomic<std::uint32_t> last_request{0};
  // The hidden QueryExtension requests, sent on as GetInputFocus, whose
  // replies are to be made "not present".
  std::mutex mutex;
  std::deque<std::uint16_t> disguised;
};

// A unit of what the server sends: an event, or anything else.
struct Piece {
  std::string bytes;
  bool event = false;
};

// Client to server: the set-up, then the requests, numbered as the server
// numbers them. Forwards only whole units.
class RequestStream {
 public:
  RequestStream(LinkState& link, const std::vector<std::string>& hidden)
      : link_(link), hidden_(hidden) {}

  std::vector<Piece> Take(std::string_view data) {
    pending_.append(data);
    std::string out;
    std::size_t at = 0;
    while (const std::optional<std::size_t> size = NextSize(at)) {
      Forward(std::string_view(pending_).substr(at, *size), out);
      at += *size;
    }
    pending_.erase(0, at);
    return {{out}};
  }

 private:
  // The size of the unit at `at`; nothing while it is not all there.
  std::optional<std::size_t> NextSize(std::size_t at) const {
    const std::string_view rest = std::string_view(pending_).substr(at);
    std::size_t size = 0;
    if (!set_up_) {
      if (rest.size() < 12) return std::nullopt;
      const ByteOrder order{rest[0] == 'B'};
      size = 12 + Padded(order.U16(rest, 6)) + Padded(order.U16(rest, 8));
    } else {
      if (rest.size() < 4) return std::nullopt;
      const ByteOrder order{link_.big_endian};
      size = std::size_t{order.U16(rest, 2)} * 4;
      if (size == 0) {  // BIG-REQUESTS' length, in the next four bytes
        if (rest.size() < 8) return std::nullopt;
        size = std::max<std::size_t>(std::size_t{order.U32(rest, 4)} * 4, 8);
      }
    }
    if (rest.size() < size) return std::nullopt;
    return size;
  }

  void Forward(std::string_view unit, std::string& out) {
    if (!set_up_) {
      link_.big_endian = unit[0] == 'B';
      set_up_ = true;
      out.append(unit);
      return;
    }
    const std::uint32_t sequence = ++link_.last_request;
    if (static_cast<std::uint8_t>(unit[0]) == kQueryExtension && Hidden(unit)) {
      // A request of the same sequence number whose reply takes the place
      // of the real answer.
      const std::lock_guard lock(link_.mutex);
      link_.disguised.push_back(static_cast<std::uint16_t>(sequence));
      std::string stand_in(4, '\0');
      stand_in[0] = static_cast<char>(kGetInputFocus);
      ByteOrder{link_.big_endian}.Put16(stand_in, 2, 1);
      out += stand_in;
      return;
    }
    out.append(unit);
  }

  bool Hidden(std::string_view request) const {
    const std::size_t length = ByteOrder{link_.big_endian}.U16(request, 4);
    if (request.size() < 8 + length) return false;
    const std::string_view name = request.substr(8, length);
    return std::find(hidden_.begin(), hidden_.end(), name) != hidden_.end();
  }

  LinkState& link_;
  const std::vector<std::string>& hidden_;
  std::string pending_;
  bool set_up_ = false;
};

// Server to client: the set-up's answer, then 32-byte errors, replies and
// events, replies and generic events with more bytes after them.
class ReplyStream {
 public:
  ReplyStream(LinkState& link, std::atomic<long>& round_trips)
      : link_(link), round_trips_(round_trips) {}

  std::vector<Piece> Take(std::string_view data) {
    pending_.append(data);
    std::vector<Piece> pieces;
    std::size_t at = 0;
    while (const std::optional<std::size_t> size = NextSize(at)) {
      pieces.push_back(Unit(pending_.substr(at, *size)));
      at += *size;
    }
    pending_.erase(0, at);
    return pieces;
  }

 private:
  std::optional<std::size_t> NextSize(std::size_t at) const {
    const std::string_view rest = std::string_view(pending_).substr(at);
    const ByteOrder order{link_.big_endian};
    std::size_t size = 0;
    if (!set_up_) {
      if (rest.size() < 8) return std::nullopt;
      size = 8 + std::size_t{order.U16(rest, 6)} * 4;
    } else {
      if (rest.size() < 32) return std::nullopt;
      size = 32;
      const auto type = static_cast<std::uint8_t>(rest[0] & 0x7F);
      if (type == kReply || type == kGenericEvent) {
        size += std::size_t{order.U32(rest, 4)} * 4;
      }
    }
    if (rest.size() < size) return std::nullopt;
    return size;
  }

  Piece Unit(std::string unit) {
    if (!set_up_) {
      set_up_ = true;
      return {std::move(unit)};
    }
    const auto type = static_cast<std::uint8_t>(unit[0] & 0x7F);
    if (type > kReply) return {std::move(unit), true};
    if (type != kReply) return {std::move(unit)};  // an error
    const ByteOrder order{link_.big_endian};
    const std::uint32_t sequence = order.U16(unit, 2);
    if (sequence == (link_.last_request & 0xFFFF)) ++round_trips_;
    const std::lock_guard lock(link_.mutex);
    if (!link_.disguised.empty() && link_.disguised.front() == sequence) {
      link_.disguised.pop_front();
      // QueryExtension's reply: present, major opcode, first event and
      // first error all 0.
      unit.assign(32, '\0');
      unit[0] = static_cast<char>(kReply);
      order.Put16(unit, 2, sequence);
    }
    return {std::move(unit)};
  }

  LinkState& link_;
  std::atomic<long>& round_trips_;
  std::string pending_;
  bool set_up_ = false;
};

// One direction of a link: a reader that takes what comes and a writer
// that sends it on once its delay has passed.
class Pump {
 public:
  using Parser = std::function<std::vector<Piece>(std::string_view)>;

  Pump(int from, int to, const RelayOptions& options, Parser parse)
      : from_(from),
        to_(to),
        delay_(options.delay),
        split_(options.split_events),
        parse_(std::move(parse)),
        reader_([this] { Read(); }),
        writer_([this] { Write(); }) {}

  ~Pump() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    ready_.notify_all();
    reader_.join();
    writer_.join();
  }

 private:
  struct Chunk {
    std::string bytes;
    Clock::time_point due;
    bool event = false;
    bool end = false;  // the reader's side is closed
  };

  void Read() {
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const ssize_t n = read(from_, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        Push({{}, Clock::now(), false, true});
        return;
      }
      const auto due = Clock::now() + delay_;
      std::string joined;
      for (Piece& piece :
           parse_(std::string_view(buffer.data(), static_cast<size_t>(n)))) {
        if (!(split_ && piece.event)) {
          joined += piece.bytes;
          continue;
        }
        if (!joined.empty()) Push({std::move(joined), due});
        joined.clear();
        Push({std::move(piece.bytes), due, true});
      }
      if (!joined.empty()) Push({std::move(joined), due});
    }
  }

  void Push(Chunk chunk) {
    {
      const std::lock_guard lock(mutex_);
      queue_.push_back(std::move(chunk));
    }
    ready_.notify_all();
  }

  void Write() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ready_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      const Clock::time_point due = queue_.front().due;
      if (ready_.wait_until(lock, due, [&] { return stop_; })) return;
      Chunk chunk = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      if (chunk.end) {
        shutdown(to_, SHUT_WR);
        return;
      }
      if (!SendAll(chunk.bytes)) return;
      if (chunk.event) std::this_thread::sleep_for(kEventGap);
      lock.lock();
    }
  }

  bool SendAll(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t n = send(to_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  const int from_, to_;
  const std::chrono::milliseconds delay_;
  const bool split_;
  const Parser parse_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Chunk> queue_;
  bool stop_ = false;
  std::thread reader_, writer_;
};

int ConnectToServer(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t length =
      path.copy(address.sun_path, sizeof address.sun_path - 1);
  // An abstract name is as long as it is, NULs and all.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address),
              static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) +
                                     length)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// One client's connection and the relay's own to the server.
class XRelay::Link {
 public:
  Link(int client, int server, const RelayOptions& options,
       std::atomic<long>& round_trips)
      : client_(client),
        server_(server),
        requests_(state_, options.hidden_extensions),
        replies_(state_, round_trips),
        up_(std::make_unique<Pump>(
            client, server, options,
            [this](std::string_view data) { return requests_.Take(data); })),
        down_(std::make_unique<Pump>(
            server, client, options,
            [this](std::string_view data) { return replies_.Take(data); })) {}

  ~Link() {
    // Wakes the readers, so that the pumps can end.
    shutdown(client_, SHUT_RDWR);
    shutdown(server_, SHUT_RDWR);
    up_.reset();
    down_.reset();
    close(client_);
    close(server_);
  }

 private:
  const int client_, server_;
  LinkState state_;
  RequestStream requests_;
  ReplyStream replies_;
  std::unique_ptr<Pump> up_, down_;
};

XRelay::XRelay(const std::string& server_display, RelayOptions options)
    : options_(std::move(options)), server_socket_(SocketOf(server_display)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) {
    throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  }
  // Display numbers from a random start, so that relays of tests run side
  // by side seldom try the same port.
  const int start = static_cast<int>(std::random_device()() % kDisplays);
  for (int i = 0; i < kDisplays && display_name_.empty(); ++i) {
    const int number = kFirstDisplay + (start + i) % kDisplays;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address),
             sizeof address) == 0) {
      display_name_ = "127.0.0.1:" + std::to_string(number);
    }
  }
  wake_ = eventfd(0, EFD_CLOEXEC);
  if (display_name_.empty() || listen(listener_, 8) != 0 || wake_ < 0) {
    const std::string why = std::strerror(errno);
    close(listener_);
    if (wake_ >= 0) close(wake_);
    throw std::runtime_error("the relay found no port to listen on: " + why);
  }
  acceptor_ = std::thread([this] { Accept(); });
}

XRelay::~XRelay() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wake_, &one, sizeof one);
  acceptor_.join();
  links_.clear();
  close(listener_);
  close(wake_);
}

void XRelay::Accept() {
  for (;;) {
    pollfd fds[] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    const int server = ConnectToServer(server_socket_);
    if (server < 0) {
      close(client);
      continue;
    }
    // Each write its own packet, at once.
    const int on = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const std::lock_guard lock(mutex_);
    links_.push_back(
        std::make_unique<Link>(client, server, options_, round_trips_));
  }
}

}  // namespace e2e
