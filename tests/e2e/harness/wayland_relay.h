#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace e2e {

// A relay between one Wayland client and its compositor, in the
// compositor's runtime folder: it passes every message on as it came, file
// descriptors with it, and reads from them which objects are the client's
// xdg_wm_base, its top-levels and its frame callbacks. So a test can ask of
// the client what only the compositor could: to close a top-level, as a
// compositor asks, and whether it has caught up. It stops when the object
// ends.
class WaylandRelay {
 public:
  // Listens on a socket of its own in `runtime_dir` and goes on to the
  // compositor's socket `upstream` there. Throws std::runtime_error when
  // it cannot.
  WaylandRelay(const std::string& runtime_dir, const std::string& upstream);
  ~WaylandRelay();
  WaylandRelay(const WaylandRelay&) = delete;
  WaylandRelay& operator=(const WaylandRelay&) = delete;

  // For WAYLAND_DISPLAY.
  const std::string& SocketName() const { return name_; }

  // Sends the client xdg_toplevel.close for its top-level of that title;
  // false when it has none.
  bool Close(std::string_view title);
  // Waits until the client has read every event sent to it so far (its
  // answer to a ping of ours tells) and the compositor has shown what it
  // had committed by then (its frame callbacks done). False when that does
  // not come within `timeout`, or the client is gone.
  bool CatchUp(std::chrono::milliseconds timeout);
  // What the compositor has told the client so far of its seat: the
  // pointer over one of its surfaces, the keyboard coming to one and
  // leaving it, a key going down or up.
  enum class SeatEvent { kPointerEnter, kKeyboardEnter, kKeyboardLeave, kKey };
  long Count(SeatEvent event);
  // Waits, boundedly, until more than `seen` of them have come; false when
  // they have not.
  bool WaitForMore(SeatEvent event, long seen,
                   std::chrono::milliseconds timeout);
  // Waits, boundedly, until the pointer is over none of the client's
  // surfaces; false when it stays.
  bool WaitForPointerGone(std::chrono::milliseconds timeout);

 private:
  // One direction of the link: what came that is not yet a whole message,
  // and the descriptors that came with it.
  struct Stream {
    std::vector<std::uint8_t> bytes;
    std::vector<int> fds;
  };

  void Run();
  // Reads from `from`; false when it has closed.
  bool Read(int from, Stream& stream);
  // Passes on to `to` each whole message `stream` holds, as `Inspect`
  // allows: false drops it.
  template <typename Inspect>
  bool Pass(Stream& stream, int to, Inspect&& inspect);
  bool Send(int to, const std::vector<std::uint8_t>& bytes,
            std::vector<int>& fds);
  // What a request tells of the client's objects; false for a request the
  // compositor is not to see (the answer to our own ping).
  bool Request(const std::uint8_t* message, std::uint32_t object,
               std::uint16_t opcode, std::size_t size);
  void Event(const std::uint8_t* message, std::uint32_t object,
             std::uint16_t opcode, std::size_t size);
  void Wake();

  const std::string runtime_dir_;
  const std::string upstream_;
  std::string name_;
  int listener_ = -1;
  int wake_ = -1;  // an eventfd: a message to inject, or the end
  bool ending_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  // The client's objects, by ID, as its requests made them.
  std::set<std::uint32_t> registries_, compositors_, surfaces_, wm_bases_,
      xdg_surfaces_, seats_, pointers_, keyboards_;
  std::map<std::uint32_t, std::string> top_levels_;  // ID to title
  std::set<std::uint32_t> frames_;                   // callbacks not yet done
  // Events of ours for the client, sent between two of the compositor's.
  std::vector<std::uint8_t> inject_;
  std::uint32_t next_ping_ = 0x5EA00000;
  std::map<std::uint32_t, bool> pings_;  // ours: answered yet
  // The frame callbacks that were not yet done when a ping was answered.
  std::map<std::uint32_t, std::set<std::uint32_t>> frames_at_pong_;
  std::map<SeatEvent, long> seat_events_;
  // For each wl_pointer of the client, whether it is over its surfaces.
  std::map<std::uint32_t, bool> pointer_over_;
  bool connected_ = false, gone_ = false;
  std::thread thread_;
};

}  // namespace e2e
