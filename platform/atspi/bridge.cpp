/*
 * Keeps the tree of application, windows and controls that screen readers see, answers what they
 * ask about it and sends them its events. Nodes live in a map under number 0 for the application
 * and a rising id for the rest. A window's node is made when it is added, a control's when it is
 * first listed, hit or announced, and both go with the window. Control data is read afresh from
 * the window at each question. Events go out while a registry has the application. Clicks and
 * focus requests are noted during a call and carried out in TurnEnded.
 */
#include "atspi/bridge.h"

#include <algorithm>
#include <charconv>

#include "atspi/bounded_errors.h"
#include "atspi/interfaces.h"

namespace platform::atspi {
namespace {

constexpr std::string_view kPathPrefix = "/org/a11y/atspi/accessible/";
constexpr const char* kNullPath = "/org/a11y/atspi/null";

// AT-SPI's state numbers, each a bit of the set.
enum State : int {
  kActive = 1,
  kEnabled = 8,
  kFocusable = 11,
  kFocused = 12,
  kIconified = 15,
  kModal = 16,
  kMultiLine = 17,
  kResizable = 21,
  kSensitive = 24,
  kShowing = 25,
  kVisible = 30,
  kIsDefault = 39,
};
// The shift needs 64 bits: kIsDefault is bit 39, beyond the reach of a 32-bit value.
constexpr std::uint64_t Bit(State state) { return std::uint64_t{1} << state; }

// AT-SPI's coordinate types.
constexpr std::uint32_t kScreen = 0;

// Right and bottom edges are outside: x 10 with width 5 covers 10 to 14, so controls that touch
// share no point, and an empty rectangle contains none.
bool Inside(const AtspiRect& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

}  // namespace

// Building bus_ may already call back into Connected, before the body below adds node 0. The other
// members are ready by then because bus_ is declared last.
Bridge::Bridge(Host& host, std::string application_name)
    : application_name_(std::move(application_name)), bus_(host, *this) {
  nodes_.emplace(0, AtspiNode{this, 0, nullptr, nullptr});
}

Bridge::~Bridge() = default;

void Bridge::Connected(sd_bus* bus) {
  BoundErrors(bus);
  PublishInterfaces(bus, *this);
}

// The bus marks itself embedded before it calls this, so EventBus is set and Announce sends.
void Bridge::Embedded(std::string_view parent_name,
                      std::string_view parent_path) {
  parent_name_ = parent_name;
  parent_path_ = parent_path;
  // What a screen reader that saw nothing yet must know: the active window
  // and its focused control.
  for (Entry& entry : windows_) Announce(entry);
}

// With the records emptied, the next Embedded finds each active window and its focus changed and
// announces them anew to the registry that took over.
void Bridge::Detached() {
  parent_name_.clear();
  parent_path_.clear();
  for (Entry& entry : windows_) entry.announced = {};
  keys_.Detached();
}

// Keys are delivered whether or not the answers have gone; a request waits until they have. The
// request is looked at after the keys, as a key's handler may remove the window and with it the
// request.
void Bridge::TurnEnded(bool flushed) {
  keys_.DeliverReady();
  if (!flushed || !request_) return;
  // Copied and cleared before it runs: a handler that runs a loop of its own comes back into
  // TurnEnded, which would otherwise carry out the same request again.
  const Request request = *request_;
  request_.reset();
  if (!request.focus) {
    request.window->Click(request.control);
  } else if (request.window->Focus(request.control)) {
    request.window->Native().Present();
  }
}

void Bridge::ForwardKey(const AccessibleWindow& window,
                        std::optional<KeyEvent> key,
                        std::function<void()> deliver) {
  keys_.Forward(bus_.EventBus(), &window, std::move(key), std::move(deliver));
}

// The pointer is into windows_, so it holds only until a window is added or removed.
Bridge::Entry* Bridge::EntryOf(const AccessibleWindow& window) {
  const auto entry =
      std::find_if(windows_.begin(), windows_.end(),
                   [&](const Entry& e) { return e.window == &window; });
  return entry == windows_.end() ? nullptr : &*entry;
}

// Ids are not handed back when nodes go, so an old path is not taken for a newer object.
// References into the map stay good while other nodes come and go.
AtspiNode& Bridge::NewNode(AccessibleWindow* window, const void* control) {
  const std::uint32_t id = next_id_++;
  return nodes_.emplace(id, AtspiNode{this, id, window, control}).first->second;
}

// Adding a window twice does nothing. The tree change is sent before the activation, so that a
// client knows the window before it hears of its focus.
void Bridge::Add(AccessibleWindow& window) {
  if (EntryOf(window)) return;
  const AtspiNode& node = NewNode(&window, nullptr);
  windows_.push_back({&window, node.id, {}});
  Emit(nodes_.at(0), "org.a11y.atspi.Event.Object", "ChildrenChanged", "add",
       static_cast<int>(windows_.size()) - 1, &node);
  Announce(windows_.back());
}

// Keys and the pending request are dropped even for a window that was never added, since both hold
// its pointer.
void Bridge::Remove(AccessibleWindow& window) {
  keys_.Forget(&window);
  if (request_ && request_->window == &window) request_.reset();
  Entry* entry = EntryOf(window);
  if (!entry) return;
  // The index is the one clients knew: of three windows, removing the second reports 1, and the
  // third then moves from 2 to 1.
  const int index = static_cast<int>(entry - windows_.data());
  const AtspiNode removed = nodes_.at(entry->node);
  windows_.erase(windows_.begin() + index);
  Emit(nodes_.at(0), "org.a11y.atspi.Event.Object", "ChildrenChanged", "remove",
       index, &removed);
  // Takes the window's own node and those of its controls. The application's node has a null
  // window and stays.
  std::erase_if(nodes_,
                [&](const auto& n) { return n.second.window == &window; });
}

void Bridge::FocusChanged(AccessibleWindow& window) {
  if (Entry* entry = EntryOf(window)) Announce(*entry);
}

// Reads the new state from the window, which must have changed it before the call. Nothing is
// recorded, so each call sends an event.
void Bridge::IconifiedChanged(AccessibleWindow& window) {
  if (const Entry* entry = EntryOf(window)) {
    Emit(nodes_.at(entry->node), "org.a11y.atspi.Event.Object", "StateChanged",
         "iconified", window.Iconified(), nullptr);
  }
}

// Sends the difference between the window's present state and what was last announced. Focus
// counts only while the window is active: if it goes inactive with control A focused, clients hear
// Deactivate, active 0, then focused 0 on A. Without a bus the record is left as it was.
void Bridge::Announce(Entry& entry) {
  if (!bus_.EventBus()) return;  // announced once embedded
  Announced now{entry.window->Active(), nullptr};
  for (const AccessibleControl& control : entry.window->Controls()) {
    if (control.focused && now.active) now.focused = control.id;
  }
  const Announced before = std::exchange(entry.announced, now);
  const AtspiNode& node = nodes_.at(entry.node);
  // The window first, then its control: a screen reader speaks the window
  // it hears of, then what has the focus in it.
  if (now.active != before.active) {
    Emit(node, "org.a11y.atspi.Event.Window",
         now.active ? "Activate" : "Deactivate", "", 0, nullptr);
    Emit(node, "org.a11y.atspi.Event.Object", "StateChanged", "active",
         now.active, nullptr);
  }
  if (now.focused == before.focused) return;
  // The loss goes before the gain: a move from A to B sends 0 on A, then 1 on B. A null on either
  // side is skipped.
  for (const auto& [control, focused] :
       {std::pair{before.focused, 0}, std::pair{now.focused, 1}}) {
    if (!control) continue;
    if (const AtspiNode* child = ControlNode(*entry.window, control)) {
      Emit(*child, "org.a11y.atspi.Event.Object", "StateChanged", "focused",
           focused, nullptr);
    }
  }
}

// An event is dropped silently when no registry has the application or the message can't be built.
void Bridge::Emit(const AtspiNode& node, const char* interface,
                  const char* member, const char* detail, int detail1,
                  const AtspiNode* child) {
  sd_bus* bus = bus_.EventBus();
  if (!bus) return;
  sd_bus_message* signal = nullptr;
  const std::string path = PathOf(node);
  if (sd_bus_message_new_signal(bus, &signal, path.c_str(), interface, member) <
      0) {
    return;
  }
  const char* name = nullptr;
  sd_bus_get_unique_name(bus, &name);
  const std::string child_path = child ? PathOf(*child) : kNullPath;
  // Kind, two numbers, the data (the child for ChildrenChanged) and the
  // properties a cache may take along, none here.
  const int r =
      child ? sd_bus_message_append(signal, "siiva{sv}", detail, detail1, 0,
                                    "(so)", name, child_path.c_str(), 0)
            : sd_bus_message_append(signal, "siiva{sv}", detail, detail1, 0,
                                    "i", 0, 0);
  if (r >= 0) sd_bus_send(bus, signal, nullptr);
  // Drops our own reference whether or not the send took place; sd-bus keeps its own on a queued
  // message.
  sd_bus_message_unref(signal);
}

// The inverse of PathOf. A number must fill the rest of the path: "7" finds node 7, while "7x",
// "-1" and "4294967296" find nothing. "0" is refused because the application goes by "root" alone.
AtspiNode* Bridge::Find(std::string_view path) {
  if (!path.starts_with(kPathPrefix)) return nullptr;
  const std::string_view rest = path.substr(kPathPrefix.size());
  if (rest == "root") return &nodes_.at(0);
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(rest.begin(), rest.end(), id);
  if (error != std::errc() || end != rest.end() || id == 0) return nullptr;
  const auto node = nodes_.find(id);
  if (node == nodes_.end()) return nullptr;
  // A control's node stays in the map until its window goes, so one whose control has vanished is
  // turned away here.
  if (node->second.control && !ControlOf(node->second)) return nullptr;
  return &node->second;
}

std::string Bridge::PathOf(const AtspiNode& node) const {
  return std::string(kPathPrefix) +
         (node.id == 0 ? std::string("root") : std::to_string(node.id));
}

// An existing node is reused, so a control keeps its path from call to call. None is made for a
// window outside the tree: Remove returns early for such a window and would leave the node behind.
AtspiNode* Bridge::ControlNode(AccessibleWindow& window, const void* control) {
  for (auto& [id, node] : nodes_) {
    if (node.window == &window && node.control == control) return &node;
  }
  if (!EntryOf(window)) return nullptr;
  return &NewNode(&window, control);
}

AtspiNode* Bridge::Parent(const AtspiNode& node) {
  if (!node.window) return nullptr;
  if (!node.control) return &nodes_.at(0);
  const Entry* entry = EntryOf(*node.window);
  return entry ? &nodes_.at(entry->node) : nullptr;
}

std::vector<AtspiNode*> Bridge::Children(const AtspiNode& node) {
  std::vector<AtspiNode*> children;
  if (!node.window) {
    for (const Entry& entry : windows_)
      children.push_back(&nodes_.at(entry.node));
  } else if (!node.control) {
    for (const AccessibleControl& control : node.window->Controls()) {
      if (AtspiNode* child = ControlNode(*node.window, control.id)) {
        children.push_back(child);
      }
    }
  }
  return children;
}

// Uses the same orders as Children, so the two agree; -1 stands for the application and for a
// window or control that is gone.
int Bridge::IndexInParent(const AtspiNode& node) {
  if (!node.window) return -1;
  if (!node.control) {
    const Entry* entry = EntryOf(*node.window);
    return entry ? static_cast<int>(entry - windows_.data()) : -1;
  }
  const std::vector<AccessibleControl> controls = node.window->Controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].id == node.control) return static_cast<int>(i);
  }
  return -1;
}

// Empty for the application, for a window and for a control its window no longer lists.
std::optional<AccessibleControl> Bridge::ControlOf(
    const AtspiNode& node) const {
  if (!node.control) return std::nullopt;
  for (AccessibleControl& control : node.window->Controls()) {
    if (control.id == node.control) return std::move(control);
  }
  return std::nullopt;
}

// The node must not be the application, whose window is null. A control that has gone reads as a
// label.
AccessibleRole Bridge::RoleOf(const AtspiNode& node) const {
  if (!node.control) return node.window->Role();
  const auto control = ControlOf(node);
  return control ? control->role : AccessibleRole::kLabel;
}

std::string Bridge::NameOf(const AtspiNode& node) const {
  if (!node.window) return application_name_;
  if (!node.control) return node.window->Name();
  const auto control = ControlOf(node);
  return control ? control->name : std::string();
}

std::uint64_t Bridge::StatesOf(const AtspiNode& node) const {
  if (!node.window) return 0;
  const std::uint64_t shown =
      Bit(kShowing) | Bit(kVisible) | Bit(kEnabled) | Bit(kSensitive);
  const bool active = node.window->Active();
  if (!node.control) {
    return shown | (active ? Bit(kActive) : 0) |
           (node.window->Iconified() ? Bit(kIconified) : 0) |
           (node.window->Role() == AccessibleRole::kFrame ? Bit(kResizable)
                                                          : Bit(kModal));
  }
  const auto control = ControlOf(node);
  if (!control) return 0;
  // A control with the focus in an inactive window is not reported as focused, in step with
  // Announce.
  return shown | (control->focusable ? Bit(kFocusable) : 0) |
         (control->focused && active ? Bit(kFocused) : 0) |
         (control->is_default ? Bit(kIsDefault) : 0) |
         (control->role == AccessibleRole::kLabel ? Bit(kMultiLine) : 0);
}

// With a window at 100,50 and a control at 10,20 inside it, the control is at 110,70 on the screen
// and at 10,20 in any other coordinate type.
AtspiRect Bridge::ExtentsOf(const AtspiNode& node, std::uint32_t coord_type) {
  if (!node.window) return {0, 0, 0, 0};
  const Bounds screen = node.window->Native().ScreenBounds();
  const int x = screen.left, y = screen.top;
  const int width = screen.width, height = screen.height;
  // A window's parent is the application, which has no place: its own
  // coordinates then are the screen's.
  if (!node.control) {
    return coord_type == kScreen || coord_type == 2
               ? AtspiRect{x, y, width, height}
               : AtspiRect{0, 0, width, height};
  }
  const auto control = ControlOf(node);
  if (!control) return {0, 0, 0, 0};
  const Bounds& b = control->bounds;
  return coord_type == kScreen
             ? AtspiRect{x + b.left, y + b.top, b.width, b.height}
             : AtspiRect{b.left, b.top, b.width, b.height};
}

AtspiNode* Bridge::ChildAt(const AtspiNode& node, int x, int y,
                           std::uint32_t coord_type) {
  if (!node.window || node.control) return nullptr;
  // Asking for the window in the caller's type lets one subtraction serve each of them: screen
  // point 115,75 in a window at 100,50 becomes 15,25, and in window coordinates the origin is 0,0.
  const AtspiRect window = ExtentsOf(node, coord_type);
  // Controls in the window's own coordinates; the last one made lies on
  // top.
  const int wx = x - window.x, wy = y - window.y;
  AtspiNode* found = nullptr;
  for (const AccessibleControl& control : node.window->Controls()) {
    const Bounds& b = control.bounds;
    if (Inside({b.left, b.top, b.width, b.height}, wx, wy)) {
      found = ControlNode(*node.window, control.id);
    }
  }
  return found;
}

bool Bridge::Click(const AtspiNode& node) {
  if (!node.control || !node.window->Native().TakesInput()) {
    return false;
  }
  // There is one slot: a later click or focus request replaces one that has not run yet.
  request_ = {node.window, node.control, false};
  return true;
}

// ControlOf is empty for the application, so its null window is never followed. True means the
// request was noted; the window may still refuse the focus in TurnEnded, and is then not raised.
bool Bridge::GrabFocus(const AtspiNode& node) {
  const auto control = ControlOf(node);
  if (!control || !control->focusable || !node.window->Native().TakesInput()) {
    return false;
  }
  request_ = {node.window, node.control, true};
  return true;
}

}  // namespace platform::atspi
