/*
 * Runs an accessibility desktop for the tests on a given X display: a session bus, the AT-SPI bus
 * launcher and the registry, each a child process. The constructor starts the session bus and
 * keeps the address it prints. StartServices then waits for the launcher to publish the
 * accessibility bus in the root window's AT_SPI_BUS property, stores that address and starts the
 * registry. AskBus and NamesOf query the bus through dbus-send at the stored address, so they need
 * the services started first.
 */
#include "e2e/a11y/accessibility_desktop.h"

#include <X11/Xatom.h>
#include <dirent.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "e2e/harness/wait.h"

namespace e2e {
namespace {

// kStartTimeout bounds each wait for a service to come up, kCallTimeout a single run of dbus-send
// within such a wait or on its own.
constexpr auto kStartTimeout = std::chrono::seconds(120);
constexpr auto kCallTimeout = std::chrono::seconds(60);

// The first line a program prints, once it has printed it whole.
std::optional<std::string> FirstLine(const ChildProcess& process) {
  const std::string out = process.Stdout();
  // The output may be read while the program is still writing: without the newline there is no
  // result, so a caller that polls never takes half an address.
  const auto end = out.find('\n');
  if (end == std::string::npos) return std::nullopt;
  return out.substr(0, end);
}

// Where in the kernel a process waits, for a message about a hang.
std::string WaitChannel(pid_t pid) {
  std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
  std::string where;
  std::getline(wchan, where);
  return where;
}

// Gives -1 where the stat file cannot be read, as when the process has ended since it was listed.
pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // pid (comm) state ppid ...: the name may hold spaces and parentheses.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return -1;
  // Reading on from the last parenthesis skips whatever the name holds: "42 (a) b) S 7" leaves " S
  // 7", so the state is S and the parent 7.
  std::istringstream rest(line.substr(close + 1));
  char state = 0;
  pid_t parent = -1;
  rest >> state >> parent;
  return parent;
}

}  // namespace

// mkdtemp replaces the X's in place, so path_ then holds the name of the directory it made.
RuntimeDir::RuntimeDir()
    : path_((std::filesystem::temp_directory_path() / "sphere-a11y-XXXXXX")
                .string()) {
  // 0700, as XDG_RUNTIME_DIR must be.
  if (!mkdtemp(path_.data())) throw std::runtime_error("mkdtemp failed");
}

RuntimeDir::~RuntimeDir() {
  // The overload with an error code does not throw when a removal fails, which a destructor must
  // not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

AccessibilityDesktop::AccessibilityDesktop(const std::string& display_name,
                                           const std::string& runtime_dir,
                                           bool services)
    : display_name_(display_name),
      runtime_dir_(runtime_dir),
      display_(XOpenDisplay(display_name.c_str())) {
  if (!display_) throw std::runtime_error("cannot open " + display_name);
  // --nofork keeps the daemon in the child itself, so Running and the reset in the destructor act
  // on the bus and not on a parent that has left. The address goes to descriptor 1, where
  // FirstLine finds it.
  session_ = std::make_unique<ChildProcess>(
      Command{{"dbus-daemon", "--session", "--nofork", "--print-address=1",
               "--address=unix:path=" + runtime_dir_ + "/bus"},
              EnvironmentWith({"DISPLAY=" + display_name_,
                               "XDG_RUNTIME_DIR=" + runtime_dir_,
                               "GSETTINGS_BACKEND=memory"})});
  // The wait also ends when the daemon does, so a failed start is reported at once and not after
  // the full timeout. The second look at the line tells the two endings apart.
  if (!WaitUntil([&] { return FirstLine(*session_) || !session_->Running(); },
                 kStartTimeout) ||
      !FirstLine(*session_)) {
    throw std::runtime_error("the session bus did not come up: " +
                             session_->Stderr());
  }
  session_address_ = *FirstLine(*session_);
  if (services) StartServices();
}

AccessibilityDesktop::~AccessibilityDesktop() {
  // The services are clients of the session bus, so they go before it, and the display closes
  // after all of them.
  StopServices();
  session_.reset();
  XCloseDisplay(display_);
}

std::vector<std::string> AccessibilityDesktop::ClientEnvironment(
    const std::vector<std::string>& settings) const {
  std::vector<std::string> all = {
      "DISPLAY=" + display_name_, "XDG_RUNTIME_DIR=" + runtime_dir_,
      "DBUS_SESSION_BUS_ADDRESS=" + session_address_,
      "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"};
  // Empty until StartServices has read an address, so the first launcher is started without this
  // variable.
  if (!bus_address_.empty())
    all.push_back("AT_SPI_BUS_ADDRESS=" + bus_address_);
  all.insert(all.end(), settings.begin(), settings.end());
  return EnvironmentWith(all);
}

void AccessibilityDesktop::StartServices() {
  // Read before the launcher starts: read after, it may hold the launcher's
  // own address already (a quick launcher, this thread held up), and the
  // wait below would wait for a change that came before it.
  const std::string before = RootAddress();
  launcher_ = std::make_unique<ChildProcess>(
      Command{{"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"},
              ClientEnvironment()});
  const bool up = WaitUntil(
      [&] {
        // An address left by an earlier launcher is still there at first, so only one that is not
        // empty and differs from it counts.
        const std::string now = RootAddress();
        return (!now.empty() && now != before) || !launcher_->Running();
      },
      kStartTimeout);
  // Asked before the timeout is looked at, since a launcher that ended also ends the wait with
  // success.
  if (!launcher_->Running()) {
    throw std::runtime_error("the accessibility bus launcher ended: " +
                             launcher_->Stderr());
  }
  if (!up) {
    throw std::runtime_error(
        "the accessibility bus launcher put no new address on the root in " +
        std::to_string(kStartTimeout.count()) + " s (it waits in " +
        WaitChannel(launcher_->Pid()) + "): " + launcher_->Stderr());
  }
  bus_address_ = RootAddress();
  // As on a desktop whose settings have accessibility on.
  SetStatus("IsEnabled", true);
  StartRegistry();
}

void AccessibilityDesktop::StopServices() {
  // The registry is a client of the launcher's bus, so it goes first.
  StopRegistry();
  launcher_.reset();  // kills its group, the bus with it
}

void AccessibilityDesktop::StartRegistry() {
  registry_ = std::make_unique<ChildProcess>(
      Command{{"/usr/libexec/at-spi2-registryd"}, ClientEnvironment()});
  // A program that asked for the registry before it ran has had the bus
  // start one; ours then leaves it the name and ends.
  const std::vector<std::string> owner = {"org.freedesktop.DBus.GetNameOwner",
                                          "string:org.a11y.atspi.Registry"};
  bool owned = false;
  // GetNameOwner fails while no one holds the name, so any reply means that a registry is up,
  // whichever process it is. If ours ends, the wait stops; asking once more then catches a name
  // that another registry took between the last failed question and that end.
  if (!WaitUntil(
          [&] {
            return (owned = AskBus(owner).has_value()) || !registry_->Running();
          },
          kStartTimeout) ||
      !(owned || AskBus(owner))) {
    throw std::runtime_error("the registry did not take its name: " +
                             registry_->Stderr());
  }
}

void AccessibilityDesktop::StopRegistry() { registry_.reset(); }

// The bus is found as a direct child of the launcher, by going through the processes in /proc. The
// result is -1 with no launcher or while it has no child.
pid_t AccessibilityDesktop::BusPid() const {
  if (!launcher_) return -1;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Only the entries named by digits alone are processes; the others would make stoi throw.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    if (ParentOf(pid) == launcher_->Pid()) return pid;
  }
  return -1;
}

std::string AccessibilityDesktop::RootAddress() {
  const Atom property = XInternAtom(display_, "AT_SPI_BUS", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is in units of 32 bits, so up to 16384 bytes are read. The type is not checked.
  XGetWindowProperty(display_, DefaultRootWindow(display_), property, 0, 4096,
                     False, AnyPropertyType, &type, &format, &count, &after,
                     &data);
  std::string address;
  // Without the property data stays null and the address comes back empty, which StartServices
  // takes as not yet published.
  if (data) {
    address.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  return address;
}

void AccessibilityDesktop::SetRootAddress(const std::string& address) {
  const Atom property = XInternAtom(display_, "AT_SPI_BUS", False);
  const Window root = DefaultRootWindow(display_);
  // An empty address removes the property, so that RootAddress gives an empty string again.
  if (address.empty()) {
    XDeleteProperty(display_, root, property);
  } else {
    XChangeProperty(display_, root, property, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(address.data()),
                    static_cast<int>(address.size()));
  }
  // Waits until the server has handled the change, so other clients see it as soon as this
  // returns.
  XSync(display_, False);
}

// Sets a property of org.a11y.Status over the session bus, trying again until a call succeeds. For
// "IsEnabled" and true the last arguments are "string:IsEnabled" and "variant:boolean:true".
void AccessibilityDesktop::SetStatus(const std::string& property, bool on) {
  const Command set{{"dbus-send", "--bus=" + session_address_, "--print-reply",
                     "--dest=org.a11y.Bus", "/org/a11y/bus",
                     "org.freedesktop.DBus.Properties.Set",
                     "string:org.a11y.Status", "string:" + property,
                     std::string("variant:boolean:") + (on ? "true" : "false")},
                    EnvironmentWith({})};
  // The launcher may publish the bus on the root before it has its name on
  // the session bus.
  std::string said;
  if (!WaitUntil(
          [&] {
            // A new process for each try; the error text of the last one is kept for the
            // exception.
            ChildProcess send(set);
            const bool done = send.WaitForExit(kCallTimeout) == 0;
            said = send.Stderr();
            // With the launcher gone no later try could succeed, so the wait ends there, and the
            // test after it turns that into the exception.
            return done || !launcher_ || !launcher_->Running();
          },
          kStartTimeout) ||
      !launcher_ || !launcher_->Running()) {
    throw std::runtime_error("the launcher did not set " + property + ": " +
                             said);
  }
}

// `call` is the method followed by its arguments in dbus-send's notation. The result is the
// printed reply, or nothing where dbus-send ends with anything but 0, as it does on an error
// reply.
std::optional<std::string> AccessibilityDesktop::AskBus(
    const std::vector<std::string>& call) const {
  // --bus, not --address: the latter skips Hello, and the bus answers no
  // one who has not said it.
  std::vector<std::string> argv = {"dbus-send", "--bus=" + bus_address_,
                                   "--print-reply",
                                   "--dest=org.freedesktop.DBus", "/"};
  argv.insert(argv.end(), call.begin(), call.end());
  ChildProcess send(Command{argv, EnvironmentWith({})});
  if (send.WaitForExit(kCallTimeout) != 0) return std::nullopt;
  return send.Stdout();
}

// Asks the bus for all names, then for the process behind each unique one, at the cost of one
// dbus-send run a name. The result is empty if the list cannot be had.
std::vector<std::string> AccessibilityDesktop::NamesOf(pid_t pid) const {
  std::vector<std::string> names;
  const auto listed = AskBus({"org.freedesktop.DBus.ListNames"});
  if (!listed) return names;
  // dbus-send prints each unique name as: string ":1.42"
  constexpr std::string_view kUnique = "string \":";
  for (auto at = listed->find(kUnique); at != std::string::npos;
       at = listed->find(kUnique, at + 1)) {
    // The pattern is 9 characters long and ends in the colon, which belongs to the name: stepping
    // back by one makes begin point at it, and the text up to the closing quote is ":1.42".
    const auto begin = at + kUnique.size() - 1;
    const std::string name =
        listed->substr(begin, listed->find('"', begin) - begin);
    // A connection that has closed since the list was made gets no reply here and is passed over.
    const auto owner = AskBus(
        {"org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + name});
    if (owner &&
        owner->find("uint32 " + std::to_string(pid)) != std::string::npos) {
      names.push_back(name);
    }
  }
  return names;
}

}  // namespace e2e
