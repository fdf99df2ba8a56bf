#include "e2e/harness/sphere_program.h"

#include <stdexcept>

#include "e2e/harness/comparison.h"
#include "e2e/harness/picture.h"
#include "e2e/harness/wait.h"

namespace e2e {
namespace {

Window FindForm(XSession& x, ChildProcess& process) {
  const auto form = x.FindWindow("Form1", kWindowTimeout);
  if (!form) {
    throw std::runtime_error("no window Form1 showed; the program " +
                             std::string(process.Running() ? "runs" : "ended") +
                             ", stderr: " + process.Stderr());
  }
  return *form;
}

std::unique_ptr<XRelay> RelayFor(const XServer& server,
                                 const SphereOptions& options) {
  if (!options.relay) return nullptr;
  return std::make_unique<XRelay>(server.DisplayName(), *options.relay);
}

const Command& Prepared(const Command& command, const SphereOptions& options,
                        const XServer& server) {
  if (options.before_start) options.before_start(server);
  return command;
}

// A corner of the screen that weston's window leaves free.
std::pair<int, int> FreeCorner(const Rect& output) {
  return {output.x + output.width < kScreenWidth ? kScreenWidth - 1 : 0,
          output.y + output.height < kScreenHeight ? kScreenHeight - 1 : 0};
}

// weston draws the pointer into what it shows, where it last had it: put
// at the bottom right corner of weston's output before the program shows,
// where no client area of its ever reaches (weston places them inside its
// output), it spoils no picture. Then out of weston's window, so that the
// next move in comes in anew.
void ParkPointer(XSession& x, Window output_window) {
  const Rect output = x.ClientRect(output_window);
  x.MovePointer(output.x + output.width - 1, output.y + output.height - 1);
  const auto [free_x, free_y] = FreeCorner(output);
  x.MovePointer(free_x, free_y);
}

// Its window has the X server's keyboard before the program shows: weston
// gives the program the keyboard as it maps its window. (A focus that
// comes to weston's window later sometimes never reaches weston's seat.)
std::unique_ptr<Weston> WestonFor(const XServer& server, XSession& x,
                                  const SphereOptions& options) {
  if (!options.wayland) return nullptr;
  auto weston = std::make_unique<Weston>(
      WestonOptions{.x_display = server.DisplayName()});
  x.Focus(weston->OutputWindow());
  ParkPointer(x, weston->OutputWindow());
  return weston;
}

std::unique_ptr<WaylandRelay> WaylandRelayFor(const Weston* weston) {
  if (!weston) return nullptr;
  return std::make_unique<WaylandRelay>(weston->RuntimeDir(),
                                        weston->SocketName());
}

// The command as a client of weston through the relay, with no X display
// to fall back on.
Command OnCompositor(Command command, const Weston& weston,
                     const WaylandRelay& relay) {
  std::erase_if(command.environment, [](const std::string& entry) {
    return entry.starts_with("DISPLAY=") ||
           entry.starts_with("XDG_RUNTIME_DIR=");
  });
  for (const std::string& setting : weston.ClientSettings(relay.SocketName())) {
    command.environment.push_back(setting);
  }
  return command;
}

Command Started(const Command& command, const SphereOptions& options,
                const XServer& server, const XRelay* relay,
                const Weston* weston, const WaylandRelay* wayland_relay) {
  const Command& prepared = Prepared(command, options, server);
  if (weston) return OnCompositor(prepared, *weston, *wayland_relay);
  return OnDisplay(prepared,
                   relay ? relay->DisplayName() : server.DisplayName());
}

// weston's output window, once the program's form shows in it.
Window FindOutput(XSession& x, Weston& weston, ChildProcess& process) {
  const Window output = weston.OutputWindow();
  const bool shows =
      output != None && x.Exists(output) &&
      WaitUntil([&] { return weston.TopLevel("Form1").has_value(); },
                kWindowTimeout);
  if (!shows) {
    throw std::runtime_error(
        std::string(output != None ? "weston shows no top-level Form1"
                                   : "weston named no window of its own") +
        "; the program " + (process.Running() ? "runs" : "ended") +
        ", stderr: " + process.Stderr() + "; weston said: " + weston.Log());
  }
  return output;
}

}  // namespace

Command OnDisplay(Command command, const std::string& display_name) {
  std::erase_if(command.environment, [](const std::string& entry) {
    return entry.starts_with("DISPLAY=");
  });
  command.environment.push_back("DISPLAY=" + display_name);
  return command;
}

SphereProgram::SphereProgram(const Command& command,
                             const SphereOptions& options)
    : server(options.server),
      x(server.DisplayName()),
      backdrop(options.backdrop ? x.Backdrop() : None),
      relay(RelayFor(server, options)),
      weston(WestonFor(server, x, options)),
      wayland_relay(WaylandRelayFor(weston.get())),
      process(Started(command, options, server, relay.get(), weston.get(),
                      wayland_relay.get())),
      form(weston ? FindOutput(x, *weston, process) : FindForm(x, process)) {
  if (!weston) x.Focus(form);
}

Rect SphereProgram::Client() {
  const Rect window = x.ClientRect(form);
  if (!weston) return window;
  const std::optional<WestonWindow> top_level = weston->TopLevel("Form1");
  if (!top_level) throw std::runtime_error("weston shows no Form1");
  return {window.x + top_level->surface.x, window.y + top_level->surface.y,
          top_level->surface.width, top_level->surface.height};
}

void SphereProgram::Click(int root_x, int root_y) {
  if (weston) {
    // weston gives the program the pointer as it repaints, and a click
    // before that would go to no one: the pointer goes off the program's
    // surfaces first, then onto the place, and clicks once the program has
    // it there. It stays where it clicked, as on X.
    const Rect output = x.ClientRect(form);
    const std::optional<Point> free = weston->FreeSpot();
    if (!free) throw std::runtime_error("weston shows no background to go to");
    x.MovePointer(output.x + free->x, output.y + free->y);
    if (!wayland_relay->WaitForPointerGone(kWindowTimeout)) {
      throw std::runtime_error(
          "the pointer never left the Wayland program's windows");
    }
    using Seat = WaylandRelay::SeatEvent;
    const long entered = wayland_relay->Count(Seat::kPointerEnter);
    x.MovePointer(root_x, root_y);
    if (!wayland_relay->WaitForMore(Seat::kPointerEnter, entered,
                                    kWindowTimeout)) {
      throw std::runtime_error(
          "the pointer never came over the Wayland program's window at " +
          std::to_string(root_x) + ", " + std::to_string(root_y));
    }
  }
  x.Click(root_x, root_y);
}

void SphereProgram::FocusElsewhereAndBack() {
  if (!weston) {
    const Rect client = Client();
    const Window other =
        x.Cover({client.x + client.width + 10, client.y, 50, 50}, 0);
    x.Focus(other);
    CatchUp();
    x.Focus(form);
    CatchUp();
    x.Destroy(other);
    return;
  }
  using Seat = WaylandRelay::SeatEvent;
  const long left = wayland_relay->Count(Seat::kKeyboardLeave);
  const long entered = wayland_relay->Count(Seat::kKeyboardEnter);
  {
    ChildProcess other(Command{{"weston-simple-shm"},
                               EnvironmentWith(weston->ClientSettings())});
    if (!wayland_relay->WaitForMore(Seat::kKeyboardLeave, left,
                                    kWindowTimeout)) {
      throw std::runtime_error(
          "the form kept the keyboard while another window showed");
    }
  }
  if (!wayland_relay->WaitForMore(Seat::kKeyboardEnter, entered,
                                  kWindowTimeout)) {
    throw std::runtime_error(
        "the keyboard never came back to the form once the other window "
        "went");
  }
  CatchUp();
}

void SphereProgram::RequestClose() {
  if (!weston) {
    x.RequestClose(form);
    return;
  }
  if (!wayland_relay->Close("Form1")) {
    throw std::runtime_error("the Wayland program has no top-level Form1");
  }
}

Rect SphereProgram::DrawingArea() {
  const Rect client = Client();
  const Rect area =
      Intersect(kDrawingArea, {0, 0, client.width, client.height});
  return {client.x + area.x, client.y + area.y, area.width, area.height};
}

void SphereProgram::ClickDraw() {
  const Rect client = Client();
  Click(client.x + kDrawButton.x + kDrawButton.width / 2,
        client.y + kDrawButton.y + kDrawButton.height / 2);
}

Image SphereProgram::ReadScreen(const Rect& root_rect) {
  Window shown = form;
  if (!weston && !process.Running() && backdrop != None) {
    // The server destroys the form with its client's connection, a moment
    // after the program ended.
    if (!WaitUntil([&] { return !x.Exists(form); }, kExitTimeout)) {
      throw std::runtime_error("the form outlived its program");
    }
    shown = backdrop;
  }
  const std::string in_the_way = x.InTheWay(shown, root_rect);
  if (!in_the_way.empty()) {
    throw std::runtime_error("the screen cannot be judged: " + in_the_way);
  }
  return x.ReadScreen(root_rect);
}

void SphereProgram::CatchUp() {
  try {
    if (weston) {
      if (!wayland_relay->CatchUp(kWindowTimeout)) {
        throw std::runtime_error(
            "the Wayland program never caught up: no answer to a ping, or a "
            "frame it committed never shown");
      }
      return;
    }
    x.CatchUp(form);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string(error.what()) + "; the program " +
                             (process.Running() ? "still runs" : "has ended") +
                             ", stderr: " + process.Stderr());
  }
}

std::string SphereProgram::WaitForDrawingArea(const Image& expected,
                                              int tolerance) {
  Image shown;
  const auto matches = [&] {
    shown = ReadDrawingArea();
    return Differences(shown, expected, tolerance).empty();
  };
  try {
    // Once it shows, it must still show after the program has handled
    // every event it had: a repaint it owed must not change it.
    if (WaitUntil([&] { return matches() && (CatchUp(), matches()); },
                  kDrawTimeout)) {
      return {};
    }
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return Compare(shown, expected, tolerance);
}

}  // namespace e2e
