/*
 * Turns the seat's Wayland events into WindowEvents on the connection's queue. The listener tables
 * get the Seat back from their user data and call its methods, which post to the surface in
 * pointer_on_ or keys_to_. Null there, as over the decorations, means the input is dropped; enter
 * events set the two, while leaves, lost devices and Forget clear them. Keys also need a keymap:
 * Keymap builds the xkb state, Modifiers keeps it current and Key reads it.
 */
#include "seat.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "connection.h"

namespace platform::wayland {
namespace {

// The user data is the `this` given to each add_listener call, so the Seat must stay at one
// address while its proxies live.
Seat& Of(void* data) { return *static_cast<Seat*>(data); }

// The cursor size the desktop asks for, else the usual one.
int CursorSize() {
  // Text that is no number reads as 0. So 48 is taken as it is, while 0, -5 and 300 all give 24.
  const char* size = std::getenv("XCURSOR_SIZE");
  const int asked = size ? std::atoi(size) : 0;
  return asked > 0 && asked <= 256 ? asked : 24;
}

}  // namespace

// Every event of the versions we bind has a handler: libwayland calls
// each without asking.
const wl_seat_listener Seat::kSeatListener = {
    .capabilities =
        [](void* data, wl_seat*, std::uint32_t capabilities) {
          Of(data).Capabilities(capabilities);
        },
    .name = [](void*, wl_seat*, const char*) {},
};

const wl_pointer_listener Seat::kPointerListener = {
    .enter =
        [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface,
           wl_fixed_t x, wl_fixed_t y) {
          // Wayland sends coordinates as fixed-point numbers with 8 fraction bits: 2688 becomes
          // 10.5.
          Of(data).PointerEnter(serial, surface, wl_fixed_to_double(x),
                                wl_fixed_to_double(y));
        },
    .leave = [](void* data, wl_pointer*, std::uint32_t,
                wl_surface* surface) { Of(data).PointerLeave(surface); },
    .motion =
        [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
          Of(data).PointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
        },
    .button =
        [](void* data, wl_pointer*, std::uint32_t, std::uint32_t,
           std::uint32_t button, std::uint32_t state) {
          Of(data).Button(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
        },
    .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    .axis_value120 = nullptr,  // version 8; we bind 5
};

// The array of keys already held on entering is ignored, so a key pressed elsewhere does not act
// as a press in our window.
const wl_keyboard_listener Seat::kKeyboardListener = {
    .keymap = [](void* data, wl_keyboard*, std::uint32_t format, int fd,
                 std::uint32_t size) { Of(data).Keymap(format, fd, size); },
    .enter = [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface,
                wl_array*) { Of(data).KeyboardEnter(surface); },
    .leave = [](void* data, wl_keyboard*, std::uint32_t,
                wl_surface* surface) { Of(data).KeyboardLeave(surface); },
    .key =
        [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t time,
           std::uint32_t key, std::uint32_t state) {
          Of(data).Key(time, key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
        },
    .modifiers =
        [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
           std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
          Of(data).Modifiers(depressed, latched, locked, group);
        },
    .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
};

Seat::Seat(Connection& connection, wl_seat* seat)
    : connection_(connection),
      seat_(seat),
      xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  // Nothing is known of the devices yet; the pointer and keyboard are made when the capabilities
  // event is dispatched.
  wl_seat_add_listener(seat_, &kSeatListener, this);
}

// The Seat owns the wl_seat it was given. The cursor's buffer belongs to the theme, so the surface
// that shows it goes first.
Seat::~Seat() {
  if (pointer_) wl_pointer_destroy(pointer_);
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (cursor_surface_) wl_surface_destroy(cursor_surface_);
  if (cursor_theme_) wl_cursor_theme_destroy(cursor_theme_);
  DropKeymap();
  if (xkb_) xkb_context_unref(xkb_);
  wl_seat_destroy(seat_);
}

// Must run when a window's surface goes, or the next motion or key would be posted for a dead
// pointer. A leave that arrives later finds null and does nothing.
void Seat::Forget(wl_surface* surface) {
  if (pointer_on_ == surface) pointer_on_ = nullptr;
  if (keys_to_ == surface) keys_to_ = nullptr;
}

// Each event gives the full set of devices, so it is compared with what is held: a new bit makes
// the object, a missing one destroys it, and an unchanged one leaves it alone.
void Seat::Capabilities(std::uint32_t capabilities) {
  const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
  if (pointer && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &kPointerListener, this);
  } else if (!pointer && pointer_) {
    wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
    // A destroyed pointer sends no leave of its own, so the window is told here. With the pointer
    // over none of ours, this does nothing.
    PointerLeave(pointer_on_);
  }
  const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  if (keyboard && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
  } else if (!keyboard && keyboard_) {
    wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
    // As with the pointer, the window that had the keys must still hear that they are gone.
    KeyboardLeave(keys_to_);
  }
}

void Seat::PointerEnter(std::uint32_t serial, wl_surface* surface, double x,
                        double y) {
  // A surface we destroyed since comes as null.
  if (!surface || !connection_.TargetOf(surface)) {
    // Motion and buttons carry no surface, so clearing this is what keeps those meant for the
    // decorations from going to the window entered before.
    pointer_on_ = nullptr;
    return;
  }
  pointer_on_ = surface;
  // The compositor keeps no cursor image for us from one enter to the next, so it is set each
  // time, with the serial of this enter.
  ShowArrow(serial);
  // An enter brings a position but no motion event, so one is posted for the window to know at
  // once where the pointer is.
  PointerMotion(x, y);
}

void Seat::PointerLeave(wl_surface* surface) {
  if (!pointer_on_ || surface != pointer_on_) return;
  // Posted before the pointer is cleared, as it names the window to tell.
  connection_.Post(pointer_on_, {.kind = WindowEvent::Kind::kPointerLeave});
  pointer_on_ = nullptr;
}

void Seat::PointerMotion(double x, double y) {
  if (!pointer_on_) return;
  connection_.Post(pointer_on_,
                   {.kind = WindowEvent::Kind::kPointerMotion, .x = x, .y = y});
}

void Seat::Button(std::uint32_t button, bool pressed) {
  if (!pointer_on_) return;
  // x and y stay 0 in a button event; the motion events posted before it tell the place.
  connection_.Post(
      pointer_on_,
      {.kind = WindowEvent::Kind::kButton, .code = button, .pressed = pressed});
}

// Loads the arrow once and shows it on every later enter. If the theme cannot be loaded, the next
// enter tries again; if it has no arrow, arrow_ stays null and the pointer's image is left unset.
void Seat::ShowArrow(std::uint32_t serial) {
  if (!cursor_theme_) {
    // With XCURSOR_THEME unset the name is null, which libwayland-cursor takes as its default
    // theme.
    cursor_theme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"),
                                         CursorSize(), connection_.shm());
    if (!cursor_theme_) return;
    wl_cursor* arrow = wl_cursor_theme_get_cursor(cursor_theme_, "left_ptr");
    if (!arrow) arrow = wl_cursor_theme_get_cursor(cursor_theme_, "default");
    if (!arrow || arrow->image_count == 0) return;
    // Only the first image is used, so an animated arrow stands still.
    arrow_ = arrow->images[0];
    cursor_surface_ = wl_compositor_create_surface(connection_.compositor());
    wl_surface_attach(cursor_surface_, wl_cursor_image_get_buffer(arrow_), 0,
                      0);
    wl_surface_damage(cursor_surface_, 0, 0,
                      static_cast<std::int32_t>(arrow_->width),
                      static_cast<std::int32_t>(arrow_->height));
    wl_surface_commit(cursor_surface_);
  }
  if (!arrow_ || !pointer_) return;
  // The hotspot is the pixel of the image that lies at the pointer's position, the arrow's tip.
  wl_pointer_set_cursor(pointer_, serial, cursor_surface_,
                        static_cast<std::int32_t>(arrow_->hotspot_x),
                        static_cast<std::int32_t>(arrow_->hotspot_y));
}

void Seat::Keymap(std::uint32_t format, int fd, std::uint32_t size) {
  // The old map goes even if the new one cannot be used; Key then drops keys instead of reading
  // them by an outdated layout.
  DropKeymap();
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && xkb_ && size > 0) {
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text != MAP_FAILED) {
      // The compositor's text ends in a NUL, within `size`.
      keymap_ = xkb_keymap_new_from_string(xkb_, static_cast<const char*>(text),
                                           XKB_KEYMAP_FORMAT_TEXT_V1,
                                           XKB_KEYMAP_COMPILE_NO_FLAGS);
      // xkbcommon has parsed the text into its own structures, so the mapping is no longer needed.
      munmap(text, size);
    }
    // key_state_ exists only together with keymap_, so the other methods need to test key_state_
    // alone.
    if (keymap_) key_state_ = xkb_state_new(keymap_);
  }
  // The descriptor is ours once the event arrives, so it is closed on every path, used or not.
  close(fd);
}

void Seat::DropKeymap() {
  if (key_state_) xkb_state_unref(key_state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  // Set to null because Key, Modifiers and the destructor test these pointers.
  key_state_ = nullptr;
  keymap_ = nullptr;
}

void Seat::KeyboardEnter(wl_surface* surface) {
  if (!surface || !connection_.TargetOf(surface)) {
    keys_to_ = nullptr;
    return;
  }
  keys_to_ = surface;
  connection_.Post(keys_to_, {.kind = WindowEvent::Kind::kKeyboardEnter});
}

void Seat::KeyboardLeave(wl_surface* surface) {
  // A leave for another surface, or one after Forget, must not take the keys from the present
  // window.
  if (!keys_to_ || surface != keys_to_) return;
  connection_.Post(keys_to_, {.kind = WindowEvent::Kind::kKeyboardLeave});
  keys_to_ = nullptr;
}

void Seat::Key(std::uint32_t time, std::uint32_t key, bool pressed) {
  if (!keys_to_ || !key_state_) return;
  // xkb's key codes are the evdev ones plus 8, as X's are. The controls
  // take the key's keysym without modifiers, as X11's do.
  const xkb_keycode_t code = key + 8;
  // The layout in force for this key, so that with two layouts set up the plain keysym comes from
  // the active one.
  const xkb_layout_index_t layout = xkb_state_key_get_layout(key_state_, code);
  const xkb_keysym_t* plain = nullptr;
  // Level 0 is the key without Shift. On a US layout, Shift with evdev key 30 has code 38, plain
  // keysym `a` and keysym `A`.
  const int count =
      xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &plain);
  const xkb_keysym_t keysym = xkb_state_key_get_one_sym(key_state_, code);
  // A key with nothing at level 0 falls back to the keysym with modifiers. The controls read
  // `code`, while `key` carries what screen readers hear.
  connection_.Post(keys_to_,
                   {.kind = WindowEvent::Kind::kKey,
                    .code = count > 0 ? plain[0] : keysym,
                    .pressed = pressed,
                    .key = {pressed, keysym, static_cast<std::uint16_t>(code),
                            ModifierMask(), time}});
}

// Needs key_state_, which Key has checked. Shift and Control together set bits 0 and 2, so the
// mask is 5; a locked Caps Lock counts too and sets bit 1.
std::uint16_t Seat::ModifierMask() const {
  // X's real modifiers, a bit each in this order.
  static constexpr const char* kNames[] = {"Shift", "Lock", "Control", "Mod1",
                                           "Mod2",  "Mod3", "Mod4",    "Mod5"};
  std::uint16_t mask = 0;
  for (int bit = 0; bit < 8; ++bit) {
    // The call gives -1 for a name the keymap lacks, so a plain test for nonzero would count it as
    // held.
    if (xkb_state_mod_name_is_active(key_state_, kNames[bit],
                                     XKB_STATE_MODS_EFFECTIVE) > 0) {
      mask |= static_cast<std::uint16_t>(1 << bit);
    }
  }
  return mask;
}

void Seat::Modifiers(std::uint32_t depressed, std::uint32_t latched,
                     std::uint32_t locked, std::uint32_t group) {
  if (key_state_) {
    // Done whether or not a window of ours has the keys, so the first key after an enter is read
    // rightly. The compositor sends one layout group, passed as the locked one; the other two stay
    // 0.
    xkb_state_update_mask(key_state_, depressed, latched, locked, 0, 0, group);
  }
}

}  // namespace platform::wayland
