#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "atspi/accessible.h"
#include "atspi/bus.h"
#include "atspi/host.h"
#include "atspi/key_forwarding.h"

namespace platform::atspi {

class Bridge;

// One object of the tree on the bus: the application, one of its windows
// or a control of one.
struct AtspiNode {
  Bridge* tree;
  std::uint32_t id;          // 0 for the application
  AccessibleWindow* window;  // null for the application
  const void* control;       // null for the application and a window
};

// Extents in one of AT-SPI's coordinate types.
struct AtspiRect {
  int x, y, width, height;
};

// The screen-reader bridge: the application, its windows and their
// controls as AT-SPI objects on the accessibility bus (AccessibilityBus
// says how it is found), and the events a caching screen reader needs to
// keep up: a window's activation and the focus of its controls, in that
// order, windows coming and going, and minimised and restored. Keys reach
// the program through the registry, which a screen reader's commands take
// from it (KeyForwarding).
//
// It implements Accessible for every object (with the program's locale),
// Application for the root, Component for windows and controls (extents,
// the object at a point, the focus given to a control that takes it),
// Action (one action, the click) for push buttons and Text (read, not
// edited) for labels. It leaves out the cache's items (clients then ask
// each object), descriptions, values, selection, relations and attributes
// (all empty), and every other request to change anything: move, resize
// and scroll are refused.
//
// A widget set links it by implementing Host and HostWindow (host.h),
// making one Bridge for the program, and an AccessibleForm for each form's
// window and an AccessibleAlert for its error box, which it shows, tells of
// their activation, minimising and keys, and removes (AccessibleTopLevel).
// The rest it reads from the library through FormEvents.
class Bridge final : private BusClient {
 public:
  // `application_name` is what screen readers call the program.
  Bridge(Host& host, std::string application_name);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // A window is in the tree while it shows.
  void Add(AccessibleWindow& window);
  void Remove(AccessibleWindow& window);
  // Its activation, or which of its controls has the focus, may have
  // changed: what changed is announced.
  void FocusChanged(AccessibleWindow& window);
  // It has been minimised or restored.
  void IconifiedChanged(AccessibleWindow& window);
  // A key for the window, or without one what runs once the keys before it
  // are handed on (KeyForwarding::Forward).
  void ForwardKey(const AccessibleWindow& window, std::optional<KeyEvent> key,
                  std::function<void()> deliver);

  // What the interfaces on the bus ask. A control that has gone since its
  // node was made reads as nothing.
  AtspiNode* Find(std::string_view path);
  std::string PathOf(const AtspiNode& node) const;
  // Null for the application, whose parent is the registry's desktop
  // (empty until embedded).
  AtspiNode* Parent(const AtspiNode& node);
  const std::string& DesktopName() const { return parent_name_; }
  const std::string& DesktopPath() const { return parent_path_; }
  std::vector<AtspiNode*> Children(const AtspiNode& node);
  int IndexInParent(const AtspiNode& node);
  std::optional<AccessibleControl> ControlOf(const AtspiNode& node) const;
  AccessibleRole RoleOf(const AtspiNode& node) const;
  std::string NameOf(const AtspiNode& node) const;
  // AT-SPI's state bits.
  std::uint64_t StatesOf(const AtspiNode& node) const;
  // Where it is now, as the widget set says.
  AtspiRect ExtentsOf(const AtspiNode& node, std::uint32_t coord_type);
  // The control of a window under that point; null for none.
  AtspiNode* ChildAt(const AtspiNode& node, int x, int y,
                     std::uint32_t coord_type);
  // A click once the answer to the call has gone; false when the control
  // takes no clicks now (another window is modal).
  bool Click(const AtspiNode& node);
  // The control given the focus, and its window raised, once the answer
  // has gone; false for one that takes no focus, or none now.
  bool GrabFocus(const AtspiNode& node);

  std::int32_t application_id = 0;

 private:
  struct Announced {
    bool active = false;
    const void* focused = nullptr;
  };
  struct Entry {
    AccessibleWindow* window;
    std::uint32_t node;
    Announced announced;
  };

  void Connected(sd_bus* bus) override;
  void Embedded(std::string_view parent_name,
                std::string_view parent_path) override;
  void Detached() override;
  void TurnEnded(bool flushed) override;
  bool WorkLeft() const override { return keys_.Ready(); }

  Entry* EntryOf(const AccessibleWindow& window);
  AtspiNode& NewNode(AccessibleWindow* window, const void* control);
  AtspiNode* ControlNode(AccessibleWindow& window, const void* control);
  void Announce(Entry& entry);
  void Emit(const AtspiNode& node, const char* interface, const char* member,
            const char* detail, int detail1, const AtspiNode* child);

  std::string application_name_;
  std::map<std::uint32_t, AtspiNode> nodes_;
  std::vector<Entry> windows_;  // the application's children, in order
  std::uint32_t next_id_ = 1;
  std::string parent_name_, parent_path_;
  // What a call asked of a control, done once its answer has gone: the
  // program's handlers may run long, or run a loop of their own.
  struct Request {
    AccessibleWindow* window;
    const void* control;
    bool focus;  // else a click
  };
  std::optional<Request> request_;
  KeyForwarding keys_;
  AccessibilityBus bus_;  // last: it calls back into the rest
};

}  // namespace platform::atspi
