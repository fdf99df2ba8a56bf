#include "top_level.h"

#include <libdecor.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <string>

#include "drawn/button_look.h"
#include "posix/program_identity.h"

namespace platform::wayland {
namespace {

TopLevel& Of(void* data) { return *static_cast<TopLevel*>(data); }

bool Inside(const Bounds& b, double x, double y) {
  return x >= b.left && y >= b.top && x < b.left + b.width &&
         y < b.top + b.height;
}

}  // namespace

void TopLevel::OnConfigure(libdecor_frame*,
                           libdecor_configuration* configuration, void* data) {
  Of(data).Configure(configuration);
}

void TopLevel::OnClose(libdecor_frame*, void* data) {
  TopLevel& self = Of(data);
  self.connection_.Post(self.surface_, {.kind = WindowEvent::Kind::kClose});
}

void TopLevel::OnCommit(libdecor_frame*, void* data) {
  wl_surface_commit(Of(data).surface_);
}

void TopLevel::OnDismissPopup(libdecor_frame*, const char*, void*) {
  // We make no popups.
}

TopLevel::TopLevel(Connection& connection, TopLevelEvents& owner,
                   bool fixed_size)
    : connection_(connection),
      owner_(owner),
      fixed_size_(fixed_size),
      surface_(wl_compositor_create_surface(connection.compositor())),
      frame_(nullptr),
      canvas_(connection, surface_) {
  // The rest of it is reserved, and null.
  static libdecor_frame_interface frame_interface = [] {
    libdecor_frame_interface interface {};
    interface.configure = OnConfigure;
    interface.close = OnClose;
    interface.commit = OnCommit;
    interface.dismiss_popup = OnDismissPopup;
    return interface;
  }();
  frame_ = libdecor_decorate(connection.decorations(), surface_,
                             &frame_interface, this);
  // The desktop entry's name, so that the desktop shows its icon.
  libdecor_frame_set_app_id(frame_, posix::ThisProgram().res_name.c_str());
  if (fixed_size_) {
    libdecor_frame_unset_capabilities(
        frame_, static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE |
                                                   LIBDECOR_ACTION_FULLSCREEN));
  }
  connection_.Add(surface_, *this);
}

TopLevel::~TopLevel() {
  connection_.Remove(surface_);
  libdecor_frame_unref(frame_);
  wl_surface_destroy(surface_);
}

void TopLevel::SetTitle(std::string_view utf8) {
  libdecor_frame_set_title(frame_, std::string(utf8).c_str());
}

void TopLevel::SetSize(int width, int height) {
  asked_width_ = std::max(1, width);
  asked_height_ = std::max(1, height);
  if (fixed_size_) {
    libdecor_frame_set_min_content_size(frame_, asked_width_, asked_height_);
    libdecor_frame_set_max_content_size(frame_, asked_width_, asked_height_);
  }
  // A floating window that shows already takes it at once, as the protocol
  // lets a client resize itself.
  if (configured_ && libdecor_frame_is_floating(frame_)) {
    libdecor_state* state = libdecor_state_new(asked_width_, asked_height_);
    libdecor_frame_commit(frame_, state, nullptr);
    libdecor_state_free(state);
    canvas_.Resize(asked_width_, asked_height_, drawn::kButtonFace);
    connection_.Post(surface_, {.kind = WindowEvent::Kind::kPaint});
  }
}

void TopLevel::SetParent(const TopLevel& parent) {
  libdecor_frame_set_parent(frame_, parent.frame_);
}

void TopLevel::Show() { libdecor_frame_map(frame_); }

bool TopLevel::TakesInput() const { return connection_.TakesInput(surface_); }

void TopLevel::Remove(DrawnControl& control) {
  std::erase(controls_, &control);
  if (grab_ == &control) grab_ = nullptr;
  if (hot_ == &control) hot_ = nullptr;
}

void TopLevel::Configure(libdecor_configuration* configuration) {
  int width = 0, height = 0;
  // No size, or one for a window that takes no other: the one it has, or
  // at first the one it asked for.
  if (fixed_size_ ||
      !libdecor_configuration_get_content_size(configuration, frame_, &width,
                                               &height) ||
      width <= 0 || height <= 0) {
    width = configured_ ? canvas_.width() : asked_width_;
    height = configured_ ? canvas_.height() : asked_height_;
  }
  libdecor_state* state = libdecor_state_new(width, height);
  libdecor_frame_commit(frame_, state, configuration);
  libdecor_state_free(state);
  const bool resized =
      !configured_ || width != canvas_.width() || height != canvas_.height();
  configured_ = true;
  if (!resized) {
    // What libdecor changed of the frame shows with the next commit.
    wl_surface_commit(surface_);
    return;
  }
  // What shows from now on has that size: the new part is background at
  // once, and the controls paint once the program is free.
  canvas_.Resize(width, height, drawn::kButtonFace);
  connection_.Post(surface_, {.kind = WindowEvent::Kind::kPaint});
}

void TopLevel::Deliver(std::uint32_t keysym, bool pressed) {
  // Handed on later, it may find another window of ours modal by now.
  if (!TakesInput()) return;
  if (!owner_.TakeKey(keysym, pressed)) focus_.Route(keysym, pressed);
}

DrawnControl* TopLevel::ControlAt(double x, double y) const {
  for (DrawnControl* control : controls_) {
    if (Inside(control->Place(), x, y)) return control;
  }
  return nullptr;
}

void TopLevel::UpdateHot() {
  DrawnControl* under =
      pointer_in_ ? ControlAt(pointer_x_, pointer_y_) : nullptr;
  if (mouse_down_ && under != grab_) under = nullptr;
  if (under == hot_) return;
  if (hot_) hot_->PointerOver(false);
  hot_ = under;
  if (hot_) hot_->PointerOver(true);
}

void TopLevel::OnEvent(const WindowEvent& event) {
  switch (event.kind) {
    case WindowEvent::Kind::kPointerMotion:
      pointer_in_ = true;
      pointer_x_ = event.x;
      pointer_y_ = event.y;
      UpdateHot();
      break;
    case WindowEvent::Kind::kPointerLeave:
      pointer_in_ = false;
      UpdateHot();
      break;
    case WindowEvent::Kind::kButton:
      if (event.code != BTN_LEFT) break;
      if (event.pressed) {
        mouse_down_ = true;
        grab_ = hot_;
        if (grab_) grab_->MouseDown();
      } else if (mouse_down_) {
        DrawnControl* released = grab_;
        mouse_down_ = false;
        grab_ = nullptr;
        const bool inside = released && pointer_in_ &&
                            Inside(released->Place(), pointer_x_, pointer_y_);
        UpdateHot();
        if (released) released->MouseUp(inside);
      }
      break;
    case WindowEvent::Kind::kKey:
      // The controls do not take keys themselves: they come here, once
      // screen readers have heard them.
      owner_.Accessible().ForwardKey(
          event.key, [this, keysym = event.code, pressed = event.pressed] {
            Deliver(keysym, pressed);
          });
      break;
    case WindowEvent::Kind::kKeyboardEnter:
      owner_.Accessible().SetActive(true);
      break;
    case WindowEvent::Kind::kKeyboardLeave:
      // After the keys that came before it, which the controls may still
      // be waiting for.
      owner_.Accessible().AfterKeys([this] { focus_.Lost(); });
      owner_.Accessible().SetActive(false);
      break;
    case WindowEvent::Kind::kClose:
      owner_.CloseRequested();
      break;
    case WindowEvent::Kind::kPaint:
      for (DrawnControl* control : controls_) control->Exposed();
      owner_.Paint();
      break;
  }
}

}  // namespace platform::wayland
