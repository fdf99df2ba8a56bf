#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

struct RelayOptions {
  // Extensions the clients are told the server lacks: QueryExtension
  // answers "not present" for each of these names.
  std::vector<std::string> hidden_extensions = {};
  // How long each chunk takes to get through, either way: half a round
  // trip.
  std::chrono::milliseconds delay{0};
  // Each event reaches the client in a packet of its own, a moment after
  // the one before, as events may come over a network.
  bool split_events = false;
};

// A relay on the loopback interface between X clients and a local X
// server, for links other than the local socket: slow ones, ones that
// split what the server sends, or ones to a server that lacks
// extensions. Clients connect by TCP to DisplayName(); the relay goes on to
// the server's local socket. It stops when the object ends.
class XRelay {
 public:
  // `server_display` is ":N". Throws std::runtime_error when it finds no
  // free port.
  XRelay(const std::string& server_display, RelayOptions options);
  ~XRelay();
  XRelay(const XRelay&) = delete;
  XRelay& operator=(const XRelay&) = delete;

  // "127.0.0.1:M", for DISPLAY.
  const std::string& DisplayName() const { return display_name_; }
  // How many times so far a client has waited on the server: replies that
  // answered the last request the client had sent. Requests sent ahead of
  // their replies count once, however many they are.
  long RoundTrips() const { return round_trips_; }

 private:
  class Link;
  void Accept();

  const RelayOptions options_;
  const std::string server_socket_;
  std::string display_name_;
  int listener_ = -1;
  int wake_ = -1;  // an eventfd that ends Accept
  std::atomic<long> round_trips_{0};
  std::mutex mutex_;
  std::vector<std::unique_ptr<Link>> links_;
  std::thread acceptor_;
};

}  // namespace e2e
