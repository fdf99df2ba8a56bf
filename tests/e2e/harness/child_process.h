#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// How to start a program: its argument vector (argv[0] is looked up on PATH
// like a shell does) and its whole environment as NAME=value strings. A
// Windows build passes a Wine command line here.
struct Command {
  std::vector<std::string> argv;
  std::vector<std::string> environment;
};

// This process's environment with `overrides` (NAME=value) put in place,
// less its Wayland compositor's (WAYLAND_DISPLAY, WAYLAND_SOCKET) unless
// they are among them.
std::vector<std::string> EnvironmentWith(
    const std::vector<std::string>& overrides);

// A started program in a process group of its own, its stdout and stderr
// read into strings as it runs. Ending the object kills the group if the
// program still runs; so does the end of the thread that started it.
class ChildProcess {
 public:
  // `pass_fd`, unless -1, stays open in the program under the same number.
  // Throws std::runtime_error when the program cannot be started.
  explicit ChildProcess(const Command& command, int pass_fd = -1);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // The exit code, 128 + the signal for a program a signal ended, or nothing
  // when it still runs after `timeout`.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  bool Running();
  // Sends `signal` to the program's process group.
  void Signal(int signal);
  // Kills the process group and waits (boundedly) for the program.
  void Kill();

  std::string Stdout() const;
  std::string Stderr() const;

 private:
  void Watch(int out_fd, int err_fd);

  pid_t pid_ = -1;
  mutable std::mutex mutex_;
  std::condition_variable exited_;
  std::optional<int> exit_code_;
  std::string stdout_, stderr_;
  std::thread watcher_;
};

}  // namespace e2e
