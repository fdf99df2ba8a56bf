/*
 * Sits between one Wayland client and its compositor, passes their messages on, and adds events of
 * its own. A thread in Run owns both connections: Read collects bytes and descriptors, Pass cuts
 * them into whole messages and shows each to Request or Event, and Send writes them out. Those two
 * learn from the traffic which object IDs are surfaces, pointers, pings and so on. The public
 * methods run on other threads; they share that knowledge under mutex_, queue events in inject_,
 * wake Run through an eventfd and wait on changed_. Once gone_ is set, waits end and report
 * failure.
 */
#include "e2e/harness/wayland_relay.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace e2e {
namespace {

// A message's header: the object, then its size (header included) and
// opcode in one word.
constexpr std::size_t kHeader = 8;
// libwayland sends at most this many descriptors with one chunk.
constexpr std::size_t kMaxFds = 28;

// Copied rather than cast, so the address needs no alignment. Wayland words are in the host's byte
// order, so nothing is swapped.
std::uint32_t Word(const std::uint8_t* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&word);
  out.insert(out.end(), bytes, bytes + sizeof word);
}

// An event of `size` bytes, arguments words.
void PutEvent(std::vector<std::uint8_t>& out, std::uint32_t object,
              std::uint16_t opcode, const std::vector<std::uint32_t>& args) {
  PutWord(out, object);
  // The size goes in the upper half: a ping with one argument is 12 bytes and opcode 0, so
  // 0x000C0000; a close without arguments is 0x00080001.
  PutWord(out, static_cast<std::uint32_t>((kHeader + 4 * args.size()) << 16 |
                                          opcode));
  for (const std::uint32_t arg : args) PutWord(out, arg);
}

// A string argument at `at`: its length word (the NUL counted), then the
// bytes, padded to a word.
std::string StringAt(const std::uint8_t* message, std::size_t size,
                     std::size_t at, std::size_t* after = nullptr) {
  // A string that is null or runs past the message comes back empty, and `after` is then left
  // untouched.
  if (at + 4 > size) return {};
  const std::uint32_t length = Word(message + at);
  if (length == 0 || at + 4 + length > size) return {};
  // Skips the padding too: "wl_compositor" has length 14 with its NUL, takes 16 bytes, and puts
  // `after` at `at` + 20.
  if (after) *after = at + 4 + ((length + 3) & ~3u);
  return std::string(reinterpret_cast<const char*>(message + at + 4),
                     length - 1);
}

int Listen(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path as long as sun_path is refused as well, since the NUL needs a place.
  if (path.size() >= sizeof address.sun_path) {
    throw std::runtime_error("the relay's socket path is too long: " + path);
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 ||
      bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 1) != 0) {
    // Taken before close, which may change errno.
    const std::string why = std::strerror(errno);
    if (fd >= 0) close(fd);
    throw std::runtime_error("the Wayland relay cannot listen on " + path +
                             ": " + why);
  }
  return fd;
}

// Returns -1 on failure instead of throwing: it runs on the relay's thread, where an uncaught
// exception would end the whole process. The caller owns the descriptor.
int Connect(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(),
              std::min(path.size() + 1, sizeof address.sun_path - 1));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

WaylandRelay::WaylandRelay(const std::string& runtime_dir,
                           const std::string& upstream)
    : runtime_dir_(runtime_dir), upstream_(upstream) {
  // Several relays of one process may share a runtime directory, so each socket name gets its own
  // number after the process ID.
  static std::atomic<int> relays{0};
  name_ = "relay-" + std::to_string(getpid()) + "-" + std::to_string(++relays);
  // The socket listens before the constructor returns, so a client started right afterwards can
  // connect even if the thread has not yet reached its poll.
  listener_ = Listen(runtime_dir_ + "/" + name_);
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Started last, because Run uses listener_ and wake_ from its first round.
  thread_ = std::thread([this] { Run(); });
}

WaylandRelay::~WaylandRelay() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Set before the wake-up, since Run looks at the flag only after wake_ has fired.
    ending_ = true;
  }
  Wake();
  // Run polls wake_ and listener_ until it ends, so they are closed only after the join.
  thread_.join();
  close(wake_);
  close(listener_);
  unlink((runtime_dir_ + "/" + name_).c_str());
}

void WaylandRelay::Wake() {
  // An eventfd adds up what is written, so several wake-ups may reach Run as one. None is lost by
  // that, because Run takes all of inject_ at once.
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wake_, &one, sizeof one);
}

// True means that a window with this title was known and the event was queued, not that the client
// has acted on it. Run does the sending, so that the event cannot land in the middle of a
// compositor's message.
bool WaylandRelay::Close(std::string_view title) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto top_level =
        std::find_if(top_levels_.begin(), top_levels_.end(),
                     [&](const auto& t) { return t.second == title; });
    if (top_level == top_levels_.end()) return false;
    PutEvent(inject_, top_level->first, 1, {});  // xdg_toplevel.close
  }
  Wake();
  return true;
}

bool WaylandRelay::CatchUp(std::chrono::milliseconds timeout) {
  // One deadline covers both pings, so the whole call keeps to `timeout`.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock<std::mutex> lock(mutex_);
  // Before the client has an xdg_wm_base, it has nothing to catch up on.
  if (!gone_ && wm_bases_.empty()) return true;
  // Twice, the second once the first is answered: the client answers as
  // it reads the compositor's events, before it handles what they told
  // its windows, and reads the next ones only once it has handled those.
  for (int ping = 0; ping < 2; ++ping) {
    if (gone_) return false;
    const std::uint32_t serial = next_ping_++;
    // Entered before the ping can go out: Request recognises a pong as ours by finding its serial
    // here, and would otherwise pass it to the compositor.
    pings_[serial] = false;
    PutEvent(inject_, *wm_bases_.begin(), 0, {serial});  // xdg_wm_base.ping
    // Run needs the mutex to fetch the ping and to record the answer. A pong that arrives before
    // the lock is taken again is not missed, since wait_until tests the condition before it
    // sleeps.
    lock.unlock();
    Wake();
    lock.lock();
    const bool answered = changed_.wait_until(lock, deadline, [&] {
      // A lost connection ends the wait at once, and the test of gone_ further down turns it into
      // failure. An unanswered ping keeps waiting.
      if (gone_ || !pings_[serial]) return gone_;
      // What it had committed by then, shown.
      const std::set<std::uint32_t>& waited = frames_at_pong_[serial];
      // Frames leave frames_ as their callbacks are done, so the wait ends when none of those
      // noted at the pong is left.
      return std::none_of(waited.begin(), waited.end(),
                          [&](std::uint32_t f) { return frames_.contains(f); });
    });
    // Dropped on a timeout as well, so that the records do not pile up.
    pings_.erase(serial);
    frames_at_pong_.erase(serial);
    if (!answered || gone_) return false;
  }
  return true;
}

// A pointer that has never entered a surface counts as gone. A lost connection ends the wait early
// but gives false.
bool WaylandRelay::WaitForPointerGone(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    return gone_ || std::none_of(pointer_over_.begin(), pointer_over_.end(),
                                 [](const auto& p) { return p.second; });
  }) && !gone_;
}

long WaylandRelay::Count(SeatEvent event) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return seat_events_[event];
}

// Take `seen` from Count before causing the event: if it was 3, an event that arrives before this
// call has already made it 4, and the wait ends at once.
bool WaylandRelay::WaitForMore(SeatEvent event, long seen,
                               std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    return gone_ || seat_events_[event] > seen;
  }) && !gone_;
}

void WaylandRelay::Run() {
  // Used by this thread alone, so they need no lock; what other threads read is touched under
  // mutex_.
  int client = -1, server = -1;
  Stream from_client, from_server;
  for (;;) {
    // Rebuilt each round. Slot 0 is the wake-up, slot 1 the listener or, once connected, the
    // client, and slot 2 the compositor, present only with a client.
    std::vector<pollfd> fds{{wake_, POLLIN, 0}};
    if (client < 0) {
      fds.push_back({listener_, POLLIN, 0});
    } else {
      fds.push_back({client, POLLIN, 0});
      fds.push_back({server, POLLIN, 0});
    }
    // There is no timeout, so a queued event or the end of the relay is noticed only through
    // wake_. After an interrupted poll the revents are still zero and the round reads nothing.
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) {
      std::uint64_t count;
      // Resets the eventfd's counter; otherwise poll would return immediately from then on.
      [[maybe_unused]] const ssize_t n = read(wake_, &count, sizeof count);
      const std::lock_guard<std::mutex> lock(mutex_);
      if (ending_) break;
    }
    if (client < 0) {
      if (!(fds[1].revents & POLLIN)) continue;
      client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      server = client < 0 ? -1 : Connect(runtime_dir_ + "/" + upstream_);
      // With no compositor to reach, the relay ends, and the clean-up below closes the client's
      // connection.
      if (server < 0) break;
      const std::lock_guard<std::mutex> lock(mutex_);
      connected_ = true;
      // This round's `fds` has no slots for the new connections, so they are first looked at in
      // the next one.
      continue;
    }
    bool open = true;
    // Hang-ups and errors go to Read too, which finds the end of the stream once the remaining
    // bytes are taken.
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      open = Read(client, from_client) &&
             Pass(from_client, server,
                  [this](const std::uint8_t* m, std::uint32_t object,
                         std::uint16_t opcode, std::size_t size) {
                    return Request(m, object, opcode, size);
                  });
    }
    if (open && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
      open = Read(server, from_server);
    }
    // The compositor's events, then ours, each a whole message.
    if (open) {
      // Runs even when the compositor sent nothing new; an incomplete message simply stays in
      // from_server.
      open = Pass(from_server, client,
                  [this](const std::uint8_t* m, std::uint32_t object,
                         std::uint16_t opcode, std::size_t size) {
                    Event(m, object, opcode, size);
                    return true;
                  });
      std::vector<std::uint8_t> injected;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out under the lock and sent without it, so that a slow client does not hold up
        // threads that want the mutex.
        injected.swap(inject_);
      }
      // Our events carry no descriptors, and those waiting in from_server must not leave with
      // them.
      std::vector<int> none;
      if (open && !injected.empty()) open = Send(client, injected, none);
    }
    if (!open) break;
  }
  // Descriptors received but never sent on still belong to the relay.
  for (const int fd : from_client.fds) close(fd);
  for (const int fd : from_server.fds) close(fd);
  if (client >= 0) close(client);
  if (server >= 0) close(server);
  const std::lock_guard<std::mutex> lock(mutex_);
  // Set on every way out of the loop, and followed by a notification, so that no waiting thread
  // sits out its full timeout.
  gone_ = true;
  changed_.notify_all();
}

bool WaylandRelay::Read(int from, Stream& stream) {
  std::uint8_t buffer[65536];
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)];
  iovec io{buffer, sizeof buffer};
  msghdr message{};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  // MSG_DONTWAIT keeps a false alarm from poll from blocking the thread. MSG_CMSG_CLOEXEC keeps
  // passed descriptors from leaking into programs this process starts.
  const ssize_t n = recvmsg(from, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
  // Nothing to read yet is no failure; other errors end the relay.
  if (n < 0) return errno == EAGAIN || errno == EINTR;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    // The payload is what follows the header: 8 bytes mean two descriptors of 4 bytes each.
    const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    const auto* fds = reinterpret_cast<const int*>(CMSG_DATA(c));
    stream.fds.insert(stream.fds.end(), fds, fds + count);
  }
  // End of stream is reported only after the descriptors are stored, so that Run can close them.
  if (n == 0) return false;
  stream.bytes.insert(stream.bytes.end(), buffer, buffer + n);
  return true;
}

template <typename Inspect>
bool WaylandRelay::Pass(Stream& stream, int to, Inspect&& inspect) {
  std::vector<std::uint8_t> out;
  std::size_t at = 0;
  // Stops when less than a header is left; the rest waits for the next Read.
  while (stream.bytes.size() - at >= kHeader) {
    const std::uint8_t* message = stream.bytes.data() + at;
    const std::uint32_t object = Word(message);
    const std::uint32_t word = Word(message + 4);
    // The upper half is the size and the lower the opcode: 0x000C0003 is a 12-byte message with
    // opcode 3.
    const std::size_t size = word >> 16;
    if (size < kHeader) return false;  // no Wayland peer of ours
    if (stream.bytes.size() - at < size) break;
    // `inspect` decides whether the message goes on; a refused one is skipped, yet still removed
    // from the stream.
    if (inspect(message, object, static_cast<std::uint16_t>(word & 0xFFFF),
                size)) {
      out.insert(out.end(), message, message + size);
    }
    at += size;
  }
  // Erased once, after the loop, because `message` points into these bytes.
  stream.bytes.erase(stream.bytes.begin(),
                     stream.bytes.begin() + static_cast<std::ptrdiff_t>(at));
  // Descriptors may go ahead of the message that names them, libwayland
  // queues them apart; but each needs bytes to travel with.
  if (out.empty()) return true;
  return Send(to, out, stream.fds);
}

bool WaylandRelay::Send(int to, const std::vector<std::uint8_t>& bytes,
                        std::vector<int>& fds) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // At most 28 descriptors go with one call. Any beyond that stay in `fds` and go with the next
    // bytes sent.
    const std::size_t count = std::min(fds.size(), kMaxFds);
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)] = {};
    iovec io{const_cast<std::uint8_t*>(bytes.data()) + sent,
             bytes.size() - sent};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    if (count > 0) {
      message.msg_control = control;
      message.msg_controllen = CMSG_SPACE(sizeof(int) * count);
      cmsghdr* c = CMSG_FIRSTHDR(&message);
      c->cmsg_level = SOL_SOCKET;
      c->cmsg_type = SCM_RIGHTS;
      // cmsg_len covers the header and the descriptors alone, while msg_controllen above also
      // counts the padding behind them.
      c->cmsg_len = CMSG_LEN(sizeof(int) * count);
      std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * count);
    }
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which by default
    // kills the process. Here it just makes the call fail.
    const ssize_t n = sendmsg(to, &message, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Once sent, the kernel holds its own references, so ours are closed. This waits for success
    // because a retry after EINTR needs them again.
    for (std::size_t i = 0; i < count; ++i) close(fds[i]);
    fds.erase(fds.begin(), fds.begin() + static_cast<std::ptrdiff_t>(count));
    // The kernel may take only part of the bytes; the next round sends the rest, without repeating
    // the descriptors just erased.
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Notes the objects the client makes, by the IDs it gives them, and returns whether the message
// goes on to the compositor. Only a pong to one of our own pings is held back.
bool WaylandRelay::Request(const std::uint8_t* message, std::uint32_t object,
                           std::uint16_t opcode, std::size_t size) {
  // A missing argument reads as 0, Wayland's null object, instead of reading past the message.
  const auto arg = [&](std::size_t index) {
    const std::size_t at = kHeader + 4 * index;
    return at + 4 <= size ? Word(message + at) : 0u;
  };
  const std::lock_guard<std::mutex> lock(mutex_);
  if (object == 1 && opcode == 1) {  // wl_display.get_registry
    registries_.insert(arg(0));
  } else if (registries_.contains(object) && opcode == 0) {  // bind
    std::size_t after = 0;
    const std::string interface = StringAt(message, size, kHeader + 4, &after);
    if (after + 8 > size) return true;
    // After the interface string come the version and then the new ID. For "wl_seat" the string's
    // length is at byte 12, `after` is 24, the version is there, and the ID is at 28.
    const std::uint32_t id = Word(message + after + 4);
    if (interface == "wl_compositor") compositors_.insert(id);
    if (interface == "xdg_wm_base") wm_bases_.insert(id);
    if (interface == "wl_seat") seats_.insert(id);
  } else if (compositors_.contains(object) && opcode == 0) {  // create_surface
    surfaces_.insert(arg(0));
  } else if (seats_.contains(object) && opcode == 0) {  // get_pointer
    pointers_.insert(arg(0));
  } else if (seats_.contains(object) && opcode == 1) {  // get_keyboard
    keyboards_.insert(arg(0));
  } else if (surfaces_.contains(object) && opcode == 3) {  // frame
    frames_.insert(arg(0));
  } else if (wm_bases_.contains(object) && opcode == 2) {  // get_xdg_surface
    xdg_surfaces_.insert(arg(0));
  } else if (wm_bases_.contains(object) && opcode == 3) {  // pong
    const auto ping = pings_.find(arg(0));
    if (ping != pings_.end()) {
      ping->second = true;
      // A snapshot, so that CatchUp waits only for frames asked for before the pong; a client that
      // keeps animating would otherwise never catch up.
      frames_at_pong_[arg(0)] = frames_;
      changed_.notify_all();
      return false;  // the compositor never asked
    }
  } else if (xdg_surfaces_.contains(object) && opcode == 1) {  // get_toplevel
    // The subscript alone makes an entry with an empty title, by which a later set_title is
    // recognised.
    top_levels_[arg(0)];
  } else if (top_levels_.contains(object) && opcode == 2) {  // set_title
    top_levels_[object] = StringAt(message, size, kHeader);
  }
  return true;
}

// Follows what the compositor tells the client and counts its seat events. It only watches: Run
// passes every such message on.
void WaylandRelay::Event(const std::uint8_t* message, std::uint32_t object,
                         std::uint16_t opcode, std::size_t size) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (object == 1 && opcode == 1 && size >= kHeader + 4) {  // delete_id
    // The ID may come again, for another object.
    const std::uint32_t id = Word(message + kHeader);
    // The ID alone does not say which kind of object it was, so it is taken out of each set. Left
    // in one, it would have messages of its next owner misread.
    for (auto* ids :
         {&registries_, &compositors_, &surfaces_, &wm_bases_, &xdg_surfaces_,
          &seats_, &pointers_, &keyboards_, &frames_}) {
      ids->erase(id);
    }
    top_levels_.erase(id);
    // Otherwise a pointer destroyed while over a surface would keep WaitForPointerGone waiting.
    pointer_over_.erase(id);
    changed_.notify_all();
  } else if (opcode == 0 && frames_.erase(object) > 0) {  // wl_callback.done
    changed_.notify_all();
  } else if ((opcode == 0 || opcode == 1) && pointers_.contains(object)) {
    // enter, leave
    if (opcode == 0) ++seat_events_[SeatEvent::kPointerEnter];
    // Kept for each pointer object, since a client may have several; a leave clears only its own.
    pointer_over_[object] = opcode == 0;
    changed_.notify_all();
  } else if (opcode >= 1 && opcode <= 3 && keyboards_.contains(object)) {
    // wl_keyboard's events 1, 2 and 3 are enter, leave and key; its keymap event, 0, is not
    // counted.
    ++seat_events_[opcode == 1   ? SeatEvent::kKeyboardEnter
                   : opcode == 2 ? SeatEvent::kKeyboardLeave
                                 : SeatEvent::kKey];
    changed_.notify_all();
  }
}

}  // namespace e2e
