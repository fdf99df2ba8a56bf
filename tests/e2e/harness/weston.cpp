/*
 * Runs weston as a child process in a temporary runtime folder and learns what it shows by parsing
 * text. The constructor writes the configuration, starts the process and holds the caller until
 * the socket exists and the scene graph has a background. From then on TopLevel() and FreeSpot()
 * each run weston-debug anew, so an answer holds only for the moment of the call. OutputWindow()
 * reads weston's log instead. Process and folder share one lifetime, the process going first.
 */
#include "e2e/harness/weston.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "e2e/harness/wait.h"

namespace e2e {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kDebugTimeout = std::chrono::seconds(30);

// What a test wants of its desktop: nothing that comes and goes by itself.
constexpr const char* kConfig =
    "[core]\n"
    "idle-time=0\n"
    "[shell]\n"
    "panel-position=none\n"
    "locking=false\n"
    "background-color=0xff204060\n"
    "animation=none\n"
    "close-animation=none\n"
    "startup-animation=none\n"
    "focus-animation=none\n"
    "[input-method]\n"
    "path=\n";

std::string MakeRuntimeDir() {
  std::string path =
      (std::filesystem::temp_directory_path() / "sphere-weston-XXXXXX")
          .string();
  // mkdtemp writes the chosen name over the X's in place, so it needs the string's own buffer, and
  // `path` then holds the real name. The folder is open to its owner only, as XDG_RUNTIME_DIR has
  // to be.
  if (!mkdtemp(path.data())) {
    throw std::runtime_error("cannot make a runtime folder for weston");
  }
  return path;
}

// The number that starts at `at` in `text`, and where it ends.
double NumberAt(std::string_view text, std::size_t& at) {
  // strtod needs a terminated string, which a string_view does not promise; 32 characters are
  // copied rather than the rest of the graph. Where no number stands, the result is 0 and `at`
  // does not move.
  const std::string rest(text.substr(at, 32));
  char* end = nullptr;
  const double value = std::strtod(rest.c_str(), &end);
  at += static_cast<std::size_t>(end - rest.c_str());
  return value;
}

}  // namespace

Point CloseBoxOf(const Rect& client) {
  constexpr int kTitleHeight = 24;
  constexpr int kButtonWidth = 32;
  // A client area at (100, 200), 300 wide, gives (100 + 300 - 16, 200 - 12) = (384, 188).
  return {client.x + client.width - kButtonWidth / 2,
          client.y - kTitleHeight / 2};
}

std::optional<WestonWindow> TopLevelIn(std::string_view scene_graph,
                                       std::string_view title) {
  // "View 0 (role xdg_toplevel, ..., top-level window 'Form1' of sphere,
  // 0x...):" and on the next line "position: (x0, y0) -> (x1, y1)".
  const std::string label = "top-level window '" + std::string(title) + "' of ";
  // The closing quote in the label keeps 'Form1' from matching 'Form10'. Of several windows with
  // one title, the first printed is taken.
  const std::size_t found = scene_graph.find(label);
  if (found == std::string_view::npos) return std::nullopt;
  const std::size_t app_id = found + label.size();
  const std::size_t app_id_end = scene_graph.find(", 0x", app_id);
  std::size_t at = scene_graph.find("position: (", app_id);
  if (app_id_end == std::string_view::npos || at == std::string_view::npos) {
    return std::nullopt;
  }
  at += 11;
  const double x0 = NumberAt(scene_graph, at);
  at = scene_graph.find(", ", at) + 2;
  const double y0 = NumberAt(scene_graph, at);
  at = scene_graph.find("-> (", at) + 4;
  const double x1 = NumberAt(scene_graph, at);
  at = scene_graph.find(", ", at) + 2;
  const double y1 = NumberAt(scene_graph, at);
  // The graph gives two corners, the caller gets a size: (10, 20) -> (110, 70) becomes 100 by 50
  // at (10, 20). Fractions are cut off only after the subtraction.
  return WestonWindow{
      {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
       static_cast<int>(y1 - y0)},
      std::string(scene_graph.substr(app_id, app_id_end - app_id))};
}

Weston::Weston(const WestonOptions& options)
    : options_(options),
      runtime_dir_(MakeRuntimeDir()),
      socket_(options.socket) {
  const std::string config = runtime_dir_ + "/weston.ini";
  // The unnamed stream closes at the end of this statement, so the file is written out before
  // weston starts and reads it.
  std::ofstream(config) << kConfig;
  std::vector<std::string> argv = {
      "weston",
      "--backend=" + std::string(options.x_display.empty()
                                     ? "headless-backend.so"
                                     : "x11-backend.so"),
      "--use-pixman", "--socket=" + socket_, "--config=" + config,
      // weston-debug reads the scene graph through its debug protocol.
      "--debug", "--width=" + std::to_string(options.width),
      "--height=" + std::to_string(options.height)};
  std::vector<std::string> settings = {"XDG_RUNTIME_DIR=" + runtime_dir_};
  if (!options.x_display.empty()) {
    settings.push_back("DISPLAY=" + options.x_display);
  }
  try {
    process_ = std::make_unique<ChildProcess>(
        Command{argv, EnvironmentWith(settings)});
    // The shell is up once it has given the output its background.
    const bool up = WaitUntil(
        [&] {
          // A weston that has ended stops the wait at once instead of using up the timeout. So
          // `up` alone does not mean success, and Running() is asked again below.
          if (!process_->Running()) return true;
          return std::filesystem::exists(runtime_dir_ + "/" + socket_) &&
                 SceneGraph().find("background for output") !=
                     std::string::npos;
        },
        kStartTimeout);
    if (!up || !process_->Running()) {
      throw std::runtime_error(
          std::string(up ? "weston ended" : "weston did not come up") +
          "; it said: " + process_->Stderr());
    }
  } catch (...) {
    // The destructor does not run when a constructor throws, so the clean-up is repeated here. The
    // error_code overload keeps a failed removal from replacing the exception being passed on.
    process_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(runtime_dir_, ignored);
    throw;
  }
}

Weston::~Weston() {
  // Left to itself, process_ would be destroyed only after this body, with the folder already
  // removed under a running weston.
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(runtime_dir_, ignored);
}

std::vector<std::string> Weston::ClientSettings(std::string socket) const {
  // A client looks up a plain WAYLAND_DISPLAY name inside XDG_RUNTIME_DIR, so another `socket`
  // must lie in this same folder.
  return {"XDG_RUNTIME_DIR=" + runtime_dir_,
          "WAYLAND_DISPLAY=" + (socket.empty() ? socket_ : socket)};
}

void Weston::Kill() { process_->Kill(); }

unsigned long Weston::OutputWindow() const {
  // "x11 output 1024x768, window id 4194309"
  const std::string log = Log();
  const std::size_t at = log.find(", window id ");
  // 12 is the length of ", window id "; strtoul stops at the first character that is no digit.
  return at == std::string::npos
             ? 0
             : std::strtoul(log.c_str() + at + 12, nullptr, 10);
}

std::string Weston::SceneGraph() {
  ChildProcess debug(Command{{"weston-debug", "scene-graph"},
                             EnvironmentWith(ClientSettings())});
  const std::optional<int> code = debug.WaitForExit(kDebugTimeout);
  // An empty optional also differs from 0, so a time-out throws just as a failing exit code does.
  if (code != 0) {
    throw std::runtime_error("weston-debug could not read the scene graph: " +
                             debug.Stderr());
  }
  return debug.Stdout();
}

std::optional<WestonWindow> Weston::TopLevel(std::string_view title) {
  return TopLevelIn(SceneGraph(), title);
}

std::optional<Point> Weston::FreeSpot() {
  // Every client's view: a top-level, or a sub-surface of one.
  const std::string graph = SceneGraph();
  std::vector<Rect> covered;
  for (std::size_t at = 0; (at = graph.find("(role ", at)) != std::string::npos;
       ++at) {
    // 6 skips "(role ". Views of other roles, the background among them, do not count as cover.
    const std::string_view role(graph.c_str() + at + 6, 13);
    if (!role.starts_with("xdg_toplevel") && !role.starts_with("wl_subsurf")) {
      continue;
    }
    std::size_t p = graph.find("position: (", at);
    if (p == std::string::npos) break;
    p += 11;
    const double x0 = NumberAt(graph, p);
    p = graph.find(", ", p) + 2;
    const double y0 = NumberAt(graph, p);
    p = graph.find("-> (", p) + 4;
    const double x1 = NumberAt(graph, p);
    p = graph.find(", ", p) + 2;
    const double y1 = NumberAt(graph, p);
    covered.push_back({static_cast<int>(x0), static_cast<int>(y0),
                       static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)});
  }
  // The output's corners first, then a grid.
  std::vector<Point> candidates = {{options_.width - 1, options_.height - 1},
                                   {0, options_.height - 1},
                                   {options_.width - 1, 0},
                                   {0, 0}};
  // Points 32 apart, 16 in from the edge: 32 by 24 of them on a 1024x768 output. A smaller gap
  // between windows can be missed, so nullopt means that no candidate was free.
  for (int y = 16; y < options_.height; y += 32) {
    for (int x = 16; x < options_.width; x += 32) candidates.push_back({x, y});
  }
  for (const Point& c : candidates) {
    // Right and bottom edges are exclusive: a window at x 0, 100 wide, covers 0 to 99 and leaves
    // 100 free.
    if (std::none_of(covered.begin(), covered.end(), [&](const Rect& r) {
          return c.x >= r.x && c.y >= r.y && c.x < r.x + r.width &&
                 c.y < r.y + r.height;
        })) {
      return c;
    }
  }
  return std::nullopt;
}

}  // namespace e2e
