/*
 * Turns the program's identity, titles, placement and icons into window properties through Xlib.
 * Text goes out as 8-bit items through one helper, while numbers, atoms and window ids go out as
 * 32-bit items; the hint structures are allocated by Xlib, filled here and freed on return.
 * Nothing is kept between calls, and each write replaces the property's former value.
 */
#include "platform/x11/window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/x11/program_identity.h"

namespace platform::x11 {
namespace {

struct XFreeDeleter {
  void operator()(void* p) const { XFree(p); }
};
template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

const unsigned char* Bytes(const void* data) {
  return static_cast<const unsigned char*>(data);
}

// The length is passed explicitly, so the text needs no terminating zero and none is stored.
void SetString(const Connection& connection, Window window, Atom property,
               Atom type, std::string_view text) {
  XChangeProperty(connection.display(), window, property, type, 8,
                  PropModeReplace, Bytes(text.data()),
                  static_cast<int>(text.size()));
}

}  // namespace

std::string ToLatin1(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      continue;
    }
    // Continuation bytes add nothing of their own, so a longer character yields a single '?': E2
    // 82 AC gives one from E2, and 82 and AC are skipped here.
    if ((byte & 0xC0) == 0x80) continue;  // the rest of a character done
    // A lead byte at the very end sees 0 here, which is no continuation byte, so a cut-off
    // character becomes '?' without a read past the text.
    const auto next = i + 1 < utf8.size()
                          ? static_cast<unsigned char>(utf8[i + 1])
                          : std::uint8_t{0};
    // Only the lead bytes C2 and C3 encode U+0080 to U+00FF. For C3 A9, 3 << 6 is C0, and with the
    // low bits 29 that makes E9.
    if ((byte == 0xC2 || byte == 0xC3) && (next & 0xC0) == 0x80) {
      out += static_cast<char>((byte & 0x1F) << 6 | (next & 0x3F));
      ++i;
    } else {
      out += '?';
    }
  }
  return out;
}

void SetTitle(const Connection& connection, Window window,
              std::string_view utf8) {
  SetString(connection, window, XA_WM_NAME, XA_STRING, ToLatin1(utf8));
  SetString(connection, window, connection.atoms().net_wm_name,
            connection.atoms().utf8_string, utf8);
}

void SetProgramProperties(const Connection& connection, Window window,
                          Window leader) {
  Display* display = connection.display();
  const ProgramIdentity& program = ThisProgram();

  // XClassHint has non-const members, but XSetClassHint only reads the strings, so the casts
  // modify nothing.
  XClassHint class_hint{const_cast<char*>(program.res_name.c_str()),
                        const_cast<char*>(program.res_class.c_str())};
  XSetClassHint(display, window, &class_hint);

  // Xlib takes items of format 32 as an array of long, even where long has 64 bits; passing the
  // address of a pid_t would make it read past the value.
  const long pid = getpid();
  XChangeProperty(display, window, connection.atoms().net_wm_pid, XA_CARDINAL,
                  32, PropModeReplace, Bytes(&pid), 1);
  SetString(connection, window, XA_WM_CLIENT_MACHINE, XA_STRING, program.host);

  XPtr<XWMHints> hints(XAllocWMHints());
  // Only fields whose flag is set count, so a new field needs its flag here too.
  hints->flags = InputHint | StateHint | WindowGroupHint;
  hints->input = True;
  hints->initial_state = NormalState;
  hints->window_group = leader;
  XSetWMHints(display, window, hints.get());
}

void SetPlacementHints(const Connection& connection, Window window,
                       const Bounds& bounds, bool fixed_size) {
  XPtr<XSizeHints> hints(XAllocSizeHints());
  hints->flags = PPosition | PSize | PWinGravity;
  hints->x = bounds.left;
  hints->y = bounds.top;
  hints->width = bounds.width;
  hints->height = bounds.height;
  hints->win_gravity = StaticGravity;
  if (fixed_size) {
    hints->flags |= PMinSize | PMaxSize;
    // Equal minimum and maximum leave the window manager no size to choose.
    hints->min_width = hints->max_width = bounds.width;
    hints->min_height = hints->max_height = bounds.height;
  }
  XSetWMNormalHints(connection.display(), window, hints.get());
}

void SetIcon(const Connection& connection, Window window,
             std::span<const long> data) {
  if (data.empty()) {
    XDeleteProperty(connection.display(), window,
                    connection.atoms().net_wm_icon);
    return;
  }
  XChangeProperty(connection.display(), window, connection.atoms().net_wm_icon,
                  XA_CARDINAL, 32, PropModeReplace, Bytes(data.data()),
                  static_cast<int>(data.size()));
}

void SetAtomProperty(const Connection& connection, Window window, Atom property,
                     Atom value) {
  const long data = static_cast<long>(value);
  XChangeProperty(connection.display(), window, property, XA_ATOM, 32,
                  PropModeReplace, Bytes(&data), 1);
}

void SetWindowProperty(const Connection& connection, Window window,
                       Atom property, Window value) {
  const long data = static_cast<long>(value);
  XChangeProperty(connection.display(), window, property, XA_WINDOW, 32,
                  PropModeReplace, Bytes(&data), 1);
}

}  // namespace platform::x11
