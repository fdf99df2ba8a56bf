/*
 * Reads over Xlib how the default visual turns pixel values into colours. ReadScreenColours opens
 * a connection, copies the visual's masks and, unless the visual is TrueColor, has the server fill
 * in the cells of the colormap that ShownColormap picks.
 */
#include "e2e/harness/screen_colours.h"

#include <bit>
#include <stdexcept>

namespace e2e {
namespace {

// The DirectColor pixel with index `i` in each channel that has so many
// entries, and 0 in the rest.
unsigned long EveryChannelAt(const Visual& visual, unsigned long i) {
  unsigned long pixel = 0;
  for (const unsigned long mask :
       {visual.red_mask, visual.green_mask, visual.blue_mask}) {
    const int shift = std::countr_zero(mask);
    // The mask shifted down is the channel's last index. With masks 0xF800, 0x07E0 and 0x001F, i =
    // 5 gives 0x28A5, while i = 40 is past 31 in red and blue and gives green's 0x0500 alone.
    if (i <= mask >> shift) pixel |= i << shift;
  }
  return pixel;
}

}  // namespace

Colormap ShownColormap(Display* display, int screen) {
  int count = 0;
  Colormap* installed =
      XListInstalledColormaps(display, RootWindow(display, screen), &count);
  const Colormap shown =
      count > 0 ? installed[0] : DefaultColormap(display, screen);
  // Xlib allocated the list, so it is freed here, after the ID has been copied out.
  if (installed) XFree(installed);
  return shown;
}

ScreenColours ReadScreenColours(const std::string& display_name) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) throw std::runtime_error("cannot open display " + display_name);
  const int screen = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, screen);
  ScreenColours colours;
  colours.true_colour = visual->c_class == TrueColor;
  colours.direct_colour = visual->c_class == DirectColor;
  colours.red_mask = visual->red_mask;
  colours.green_mask = visual->green_mask;
  colours.blue_mask = visual->blue_mask;
  if (!colours.true_colour) {
    colours.cells.resize(static_cast<std::size_t>(visual->map_entries));
    for (std::size_t i = 0; i < colours.cells.size(); ++i) {
      // XQueryColors looks up the pixel set here and fills in its colour, so each cell needs its
      // pixel before the call.
      colours.cells[i].pixel =
          colours.direct_colour ? EveryChannelAt(*visual, i) : i;
    }
    XQueryColors(display, ShownColormap(display, screen), colours.cells.data(),
                 static_cast<int>(colours.cells.size()));
  }
  XCloseDisplay(display);
  return colours;
}

}  // namespace e2e
