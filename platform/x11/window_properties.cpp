/*
 * Writes the properties from which window managers learn a window's title, size limits, group and
 * icon. Text goes out as format 8 and windows, atoms and cardinals as format 32, replacing the old
 * value; the two hint structures go through Xlib's own calls instead. Nothing is flushed here, so
 * requests may wait in Xlib's buffer until a later flush or round trip.
 */
#include "window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>

#include "drawn/latin1.h"

namespace platform::x11 {
namespace {

// What XAllocSizeHints and XAllocWMHints return must go back through XFree, not delete.
struct XFreeDeleter {
  void operator()(void* p) const { XFree(p); }
};
template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

const unsigned char* AsBytes(const void* data) {
  return static_cast<const unsigned char*>(data);
}

// The count is of longs, not bytes: six values fill 48 bytes where long has 64 bits, yet go out as
// 24.
void SetFormat32(const Connection& connection, Window window, Atom property,
                 Atom type, std::span<const long> values) {
  XChangeProperty(connection.display(), window, property, type, 32,
                  PropModeReplace, AsBytes(values.data()),
                  static_cast<int>(values.size()));
}

}  // namespace

// The position passes through: {10, 20, 0, -5} becomes {10, 20, 1, 1}. Callers cast the size to
// unsigned, where -5 would turn huge.
Bounds SaneBounds(const Bounds& bounds) {
  return {bounds.left, bounds.top, std::max(1, bounds.width),
          std::max(1, bounds.height)};
}

void SetTitle(const Connection& connection, Window window,
              std::string_view utf8) {
  // ISO 8859-1 is the encoding of STRING properties.
  SetStringProperty(connection, window, XA_WM_NAME, XA_STRING,
                    drawn::ToLatin1(utf8));
  SetStringProperty(connection, window, connection.atoms().net_wm_name,
                    connection.atoms().utf8_string, utf8);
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
    // A 400 by 300 window gets 400 by 300 as both limits, which leaves no room to resize.
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = hints->max_width = bounds.width;
    hints->min_height = hints->max_height = bounds.height;
  }
  XSetWMNormalHints(connection.display(), window, hints.get());
}

void SetWindowManagerHints(const Connection& connection, Window window,
                           Window leader, const IconPixmaps& pixmaps) {
  XPtr<XWMHints> hints(XAllocWMHints());
  hints->flags = InputHint | StateHint | WindowGroupHint;
  hints->input = True;
  hints->initial_state = NormalState;
  hints->window_group = leader;
  // The image alone decides: without one neither field is flagged, and as the whole property is
  // replaced, an icon named earlier goes too.
  if (pixmaps.image != None) {
    hints->flags |= IconPixmapHint | IconMaskHint;
    hints->icon_pixmap = pixmaps.image;
    hints->icon_mask = pixmaps.mask;
  }
  XSetWMHints(connection.display(), window, hints.get());
}

void SetStringProperty(const Connection& connection, Window window,
                       Atom property, Atom type, std::string_view text) {
  XChangeProperty(connection.display(), window, property, type, 8,
                  PropModeReplace, AsBytes(text.data()),
                  static_cast<int>(text.size()));
}

void SetWindowProperty(const Connection& connection, Window window,
                       Atom property, Window value) {
  // A local is enough, as Xlib copies the data before the call returns.
  const long data = static_cast<long>(value);
  SetFormat32(connection, window, property, XA_WINDOW, {&data, 1});
}

void SetAtomProperty(const Connection& connection, Window window, Atom property,
                     Atom value) {
  const long data = static_cast<long>(value);
  SetFormat32(connection, window, property, XA_ATOM, {&data, 1});
}

// An empty span leaves the property present with no values; to remove it, SetIconHints deletes it
// instead.
void SetCardinalProperty(const Connection& connection, Window window,
                         Atom property, std::span<const long> values) {
  SetFormat32(connection, window, property, XA_CARDINAL, values);
}

}  // namespace platform::x11
