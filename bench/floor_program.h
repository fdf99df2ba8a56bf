#pragma once

#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "e2e/harness/child_process.h"
#include "e2e/harness/image.h"
#include "e2e/harness/sphere_program.h"

namespace bench {

// The floor and the bare loop timed as the program is: in a process of
// their own, floor_client's, one request at a time over a socket, each
// answered once it is drawn and synced. In the bench's process, of several
// threads, every Xlib call would take its display's lock with an atomic
// instruction that a process of one thread does without, and the floor
// would cost a third more than it does.
// Sends a floor's client one request over `socket` and waits, boundedly,
// for its answer; false when none comes.
inline bool AskOver(int socket, char request) {
  char answer = 0;
  pollfd readable{socket, POLLIN, 0};
  const int timeout =
      static_cast<int>(std::chrono::milliseconds(e2e::kDrawTimeout).count());
  return write(socket, &request, 1) == 1 && poll(&readable, 1, timeout) == 1 &&
         read(socket, &answer, 1) == 1;
}

class FloorProgram {
 public:
  // Its bench window over `client` on the display; throws
  // std::runtime_error when floor_client cannot start.
  FloorProgram(const std::string& display_name, const e2e::Rect& client);
  ~FloorProgram();
  FloorProgram(const FloorProgram&) = delete;
  FloorProgram& operator=(const FloorProgram&) = delete;

  pid_t Pid() const { return process_->Pid(); }
  void Show(bool shown) { Ask(shown ? 's' : 'h'); }
  void DrawFloor() { Ask('f'); }
  void DrawBare() { Ask('b'); }

 private:
  // Sends the request and waits, boundedly, for its answer; throws
  // std::runtime_error, with what floor_client said, when none comes.
  void Ask(char request);

  int socket_ = -1;
  std::unique_ptr<e2e::ChildProcess> process_;
};

}  // namespace bench
