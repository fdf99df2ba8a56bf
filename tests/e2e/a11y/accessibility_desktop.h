#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/child_process.h"

namespace e2e {

// A private folder for a session's sockets, as XDG_RUNTIME_DIR names it;
// removed with what is in it when the object ends.
class RuntimeDir {
 public:
  RuntimeDir();
  ~RuntimeDir();
  RuntimeDir(const RuntimeDir&) = delete;
  RuntimeDir& operator=(const RuntimeDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The accessibility services of a desktop session beside a private X
// server, started as a session starts them: a session bus; the
// accessibility bus's launcher, which starts the bus and puts its address
// on the root window as AT_SPI_BUS; and the registry, which screen readers
// ask for the applications. Each is waited for: the session bus until it
// prints its address, the launcher until AT_SPI_BUS is on the root, the
// registry until its name has an owner. They keep their sockets in the
// runtime folder given, one for each test, so that no two share a bus; the
// session bus's is $XDG_RUNTIME_DIR/bus, where sd-bus looks for it. All end
// with the object.
class AccessibilityDesktop {
 public:
  // Starts the session bus, and the launcher and the registry unless
  // `services` is false. Throws std::runtime_error when one does not come
  // up in time.
  AccessibilityDesktop(const std::string& display_name,
                       const std::string& runtime_dir, bool services = true);
  ~AccessibilityDesktop();
  AccessibilityDesktop(const AccessibilityDesktop&) = delete;
  AccessibilityDesktop& operator=(const AccessibilityDesktop&) = delete;

  // The launcher (with its bus) and the registry. Stopped, they are killed as a
  // crash would end them: AT_SPI_BUS stays on the root, naming a bus that is
  // gone.
  void StartServices();
  void StopServices();
  void StartRegistry();
  void StopRegistry();

  // The accessibility bus daemon, which the launcher started, and the
  // session bus daemon.
  pid_t BusPid() const;
  pid_t SessionPid() const { return session_->Pid(); }
  pid_t RegistryPid() const { return registry_->Pid(); }
  const std::string& BusAddress() const { return bus_address_; }
  const std::string& SessionAddress() const { return session_address_; }
  // AT_SPI_BUS on the root: set to `address`, or taken off when empty.
  void SetRootAddress(const std::string& address);
  // One of the launcher's accessibility switches on the session bus
  // (org.a11y.Status: IsEnabled, ScreenReaderEnabled), as a desktop's
  // settings or a screen reader set them. The services start with
  // IsEnabled on, as a desktop with accessibility on has it. Throws
  // std::runtime_error when the launcher does not take it.
  void SetStatus(const std::string& property, bool on);

  // What a client of the services (a screen reader) runs with, and the
  // NAME=value settings given.
  std::vector<std::string> ClientEnvironment(
      const std::vector<std::string>& settings = {}) const;
  // The unique names on the accessibility bus that a process of that id
  // owns.
  std::vector<std::string> NamesOf(pid_t pid) const;

 private:
  std::string RootAddress();
  // Runs dbus-send on the accessibility bus, asking the bus itself; its
  // output, or nothing when the call failed.
  std::optional<std::string> AskBus(const std::vector<std::string>& call) const;

  std::string display_name_;
  std::string runtime_dir_;
  Display* display_;
  std::unique_ptr<ChildProcess> session_;
  std::string session_address_;
  std::unique_ptr<ChildProcess> launcher_;
  std::string bus_address_;
  std::unique_ptr<ChildProcess> registry_;
};

}  // namespace e2e
