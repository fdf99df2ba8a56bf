/*
 * Starts a program with fork and exec and follows it from a separate thread. The constructor
 * returns only once the exec has succeeded, then hands both output pipes to Watch, which collects
 * what the program writes and reaps it when it ends. Watch shares the two strings and the exit
 * code with the public methods under mutex_. Until Watch sets that code, Running says true and
 * Signal still sends to the process group.
 */
#include "e2e/harness/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace e2e {
namespace {

std::string NameOf(const std::string& assignment) {
  return assignment.substr(0, assignment.find('='));
}

// execvpe's view of strings; they must outlive the call.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) {
    pointers.push_back(const_cast<char*>(s.c_str()));
  }
  // execvpe finds the end of both lists by this null pointer.
  pointers.push_back(nullptr);
  return pointers;
}

// A program ended by SIGKILL, signal 9, gives 137.
int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void MakePipe(int fds[2]) {
  // Close-on-exec is set as the pipe is made, so a program started meanwhile from another thread
  // cannot inherit an end and hold the pipe open.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
}

}  // namespace

std::vector<std::string> EnvironmentWith(
    const std::vector<std::string>& overrides) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string assignment(*entry);
    // The programs would choose the compositor of the desktop the tests run
    // on, not the display a test gives them.
    if (NameOf(assignment) == "WAYLAND_DISPLAY" ||
        NameOf(assignment) == "WAYLAND_SOCKET") {
      continue;
    }
    bool overridden = false;
    for (const std::string& o : overrides) {
      overridden = overridden || NameOf(o) == NameOf(assignment);
    }
    if (!overridden) environment.push_back(assignment);
  }
  environment.insert(environment.end(), overrides.begin(), overrides.end());
  return environment;
}

ChildProcess::ChildProcess(const Command& command, int pass_fd) {
  if (command.argv.empty()) throw std::invalid_argument("empty command");
  int out[2], err[2], exec_failure[2];
  MakePipe(out);
  MakePipe(err);
  MakePipe(exec_failure);
  const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Made before fork: the child may only make async-signal-safe calls.
  std::vector<char*> argv = Pointers(command.argv);
  std::vector<char*> envp = Pointers(command.environment);
  const pid_t parent = getpid();

  pid_ = fork();
  if (pid_ < 0) {
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }
  if (pid_ == 0) {
    setpgid(0, 0);
    // A test killed on its time-out must not leave its programs behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl, no signal would come; the changed parent id shows that.
    if (getppid() != parent) _exit(127);
    dup2(null_fd, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // Undoes close-on-exec, without which the exec would close the descriptor.
    if (pass_fd >= 0) fcntl(pass_fd, F_SETFD, 0);
    execvpe(argv[0], argv.data(), envp.data());
    const int error = errno;
    (void)!write(exec_failure[1], &error, sizeof error);
    _exit(127);
  }
  // Both sides set the group, so that Signal works from the first moment.
  setpgid(pid_, pid_);
  close(null_fd);
  // While this process kept a write end, the reads here and in Watch would never see the end of
  // the pipe.
  close(out[1]);
  close(err[1]);
  close(exec_failure[1]);

  // The pipe closes on a successful exec and carries errno otherwise.
  int error = 0;
  ssize_t n;
  do {
    n = read(exec_failure[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  close(exec_failure[0]);
  if (n > 0) {
    // The constructor is about to throw, so neither the destructor nor Watch will run to reap the
    // child and close the pipes.
    waitpid(pid_, nullptr, 0);
    close(out[0]);
    close(err[0]);
    throw std::runtime_error("cannot start " + command.argv[0] + ": " +
                             std::strerror(error));
  }
  watcher_ = std::thread(&ChildProcess::Watch, this, out[0], err[0]);
}

ChildProcess::~ChildProcess() {
  if (Running()) Kill();
  watcher_.join();
}

void ChildProcess::Watch(int out_fd, int err_fd) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&stdout_, &stderr_};
  for (const pollfd& p : fds) fcntl(p.fd, F_SETFL, O_NONBLOCK);
  std::optional<int> code;
  while (!code || fds[0].fd >= 0 || fds[1].fd >= 0) {
    // The 20 ms limit brings the loop round to waitpid even when the program is silent or a
    // descendant keeps a pipe open.
    const int ready = poll(fds, 2, 20);  // poll skips the closed (-1) ones
    for (int i = 0; i < 2 && ready > 0; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        std::lock_guard lock(mutex_);
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
    if (!code) {
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) code = ExitCode(status);
    } else if (ready == 0) {
      break;  // gone and quiet: whatever still holds the pipes is not it
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  std::lock_guard lock(mutex_);
  // Set after the reading is over, so once WaitForExit returns a code, Stdout and Stderr hold all
  // that was collected.
  exit_code_ = code;
  exited_.notify_all();
}

std::optional<int> ChildProcess::WaitForExit(
    std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  exited_.wait_for(lock, timeout, [this] { return exit_code_.has_value(); });
  return exit_code_;
}

bool ChildProcess::Running() {
  std::lock_guard lock(mutex_);
  return !exit_code_;
}

void ChildProcess::Signal(int signal) {
  // A negative pid addresses the whole group, so helpers the program started are reached too,
  // unless they left the group.
  if (Running()) kill(-pid_, signal);
}

void ChildProcess::Kill() {
  Signal(SIGKILL);
  WaitForExit(std::chrono::seconds(10));
}

std::string ChildProcess::Stdout() const {
  std::lock_guard lock(mutex_);
  return stdout_;
}

std::string ChildProcess::Stderr() const {
  std::lock_guard lock(mutex_);
  return stderr_;
}

}  // namespace e2e
