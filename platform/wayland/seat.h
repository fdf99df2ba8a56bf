#pragma once

#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>

namespace platform::wayland {

class Connection;

// The compositor's seat: the pointer, shown as the theme's arrow over our
// windows, and the keyboard, its keys read as keysyms through xkbcommon.
// What reaches one of our surfaces is posted to its window; what reaches
// the decorations' is theirs. Keys do not repeat: nothing of ours types,
// and a held key acts once.
class Seat {
 public:
  Seat(Connection& connection, wl_seat* seat);
  ~Seat();
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;

  // A surface of ours that goes: nothing more is posted for it.
  void Forget(wl_surface* surface);

 private:
  static const wl_seat_listener kSeatListener;
  static const wl_pointer_listener kPointerListener;
  static const wl_keyboard_listener kKeyboardListener;

  void Capabilities(std::uint32_t capabilities);
  void PointerEnter(std::uint32_t serial, wl_surface* surface, double x,
                    double y);
  void PointerLeave(wl_surface* surface);
  void PointerMotion(double x, double y);
  void Button(std::uint32_t button, bool pressed);
  void Keymap(std::uint32_t format, int fd, std::uint32_t size);
  void KeyboardEnter(wl_surface* surface);
  void KeyboardLeave(wl_surface* surface);
  void Key(std::uint32_t time, std::uint32_t key, bool pressed);
  // The modifiers held now, as X's state mask gives them.
  std::uint16_t ModifierMask() const;
  void Modifiers(std::uint32_t depressed, std::uint32_t latched,
                 std::uint32_t locked, std::uint32_t group);
  void ShowArrow(std::uint32_t serial);
  void DropKeymap();

  Connection& connection_;
  wl_seat* seat_;
  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  // Our surfaces that the pointer is over and that has the keyboard; null
  // while it is none of ours.
  wl_surface* pointer_on_ = nullptr;
  wl_surface* keys_to_ = nullptr;
  xkb_context* xkb_;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* key_state_ = nullptr;
  // Loaded the first time the pointer comes over one of ours.
  wl_cursor_theme* cursor_theme_ = nullptr;
  wl_surface* cursor_surface_ = nullptr;
  wl_cursor_image* arrow_ = nullptr;
};

}  // namespace platform::wayland
