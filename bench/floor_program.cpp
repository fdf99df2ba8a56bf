/*
 * Runs floor_client as a child process and drives it over a socket pair, one byte per request and
 * one byte back. The constructor gives one end to the child and keeps the other for Ask; the
 * destructor closes that end, which stops the client's read loop, and then waits for the process.
 */
#include "floor_program.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "e2e/harness/sphere_program.h"

namespace bench {

FloorProgram::FloorProgram(const std::string& display_name,
                           const e2e::Rect& client) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    throw std::runtime_error(std::string("socketpair: ") +
                             std::strerror(errno));
  }
  socket_ = ends[0];
  const std::vector<std::string> argv = {FLOOR_CLIENT,
                                         "--serve",
                                         std::to_string(ends[1]),
                                         display_name,
                                         std::to_string(client.x),
                                         std::to_string(client.y),
                                         std::to_string(client.width),
                                         std::to_string(client.height)};
  try {
    process_ = std::make_unique<e2e::ChildProcess>(
        e2e::Command{argv, e2e::EnvironmentWith({})}, ends[1]);
  } catch (...) {
    // The destructor does not run for a constructor that throws, so both ends are closed here.
    close(ends[0]);
    close(ends[1]);
    throw;
  }
  // With this copy gone, a client that dies during a request ends the wait in AskOver at once.
  close(ends[1]);
}

FloorProgram::~FloorProgram() {
  // Its end of the socket closed, floor_client ends.
  close(socket_);
  process_->WaitForExit(e2e::kExitTimeout);
}

void FloorProgram::Ask(char request) {
  if (!AskOver(socket_, request)) {
    throw std::runtime_error(std::string("floor_client did not answer '") +
                             request + "': " + process_->Stderr());
  }
}

}  // namespace bench
