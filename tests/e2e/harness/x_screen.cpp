/*
 * Puts coloured windows and paint on the screen, reads pixels back as colours, and tells what
 * hides a window. PixelOf turns a colour into a pixel for drawing; ColoursOf goes the other way
 * for screen shots and icon pictures, and ColourTolerance gives the step between the levels a
 * channel can show. Cover notes its windows in covers_, which InTheWay skips and Destroy clears,
 * while the backdrop is kept in the XConnection, where BackdropOutOfPlace looks it up. InTheWay
 * returns an empty text when it finds nothing wrong, otherwise its findings in one line.
 */
#include "e2e/harness/x_screen.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <map>
#include <stdexcept>
#include <vector>

#include "e2e/harness/screen_colours.h"

namespace e2e {
namespace {

using ErrorTrap = XConnection::ErrorTrap;
using Placement = XConnection::Placement;

// A channel of a TrueColor pixel, scaled to 0..255.
int Channel(unsigned long pixel, unsigned long mask) {
  // countr_zero of 0 is the full width of the type, and shifting by that much is undefined.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long max = mask >> shift;
  // Adding max / 2 rounds to the nearest: with the mask 0xF800, max is 31 and level 16 gives (4080
  // + 15) / 31 = 132.
  return static_cast<int>((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

// One step between neighbouring levels, rounded up, in 0..255 units.
int StepBetween(int levels) {
  // 32 levels give (255 + 30) / 31 = 9, for a true step of 8.2. The divisor needs `levels` to be
  // at least 2.
  return levels >= 256 ? 0 : (255 + levels - 2) / (levels - 1);
}

}  // namespace

XScreen::XScreen(XConnection& connection)
    : x_(connection),
      display_(connection.display()),
      root_(connection.root()) {}

std::optional<XScreen::HintedIcon> XScreen::IconFromHints(Window window) {
  ErrorTrap trap(display_);
  XWMHints* hints = XGetWMHints(display_, window);
  if (!hints) return std::nullopt;
  // Both the picture and its mask must be named; an icon without a mask counts as none.
  const bool named = (hints->flags & IconPixmapHint) &&
                     (hints->flags & IconMaskHint) && hints->icon_mask != None;
  const Pixmap pixmap = hints->icon_pixmap, mask = hints->icon_mask;
  XFree(hints);
  if (!named) return std::nullopt;
  Window root;
  int x, y;
  unsigned width = 0, height = 0, border, depth;
  XGetGeometry(display_, pixmap, &root, &x, &y, &width, &height, &border,
               &depth);
  XImage* picture =
      XGetImage(display_, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
  XImage* bits = XGetImage(display_, mask, 0, 0, width, height, 1, XYPixmap);
  std::optional<HintedIcon> icon;
  // One trap covers all the requests since the top, so a pixmap freed halfway yields no icon
  // rather than a partial one.
  if (!trap.Failed() && picture && bits) {
    icon = HintedIcon{ColoursOf(picture), {}};
    for (unsigned row = 0; row < height; ++row) {
      for (unsigned column = 0; column < width; ++column) {
        icon->mask.push_back(
            XGetPixel(bits, static_cast<int>(column), static_cast<int>(row))
                ? 1
                : 0);
      }
    }
  }
  if (picture) XDestroyImage(picture);
  if (bits) XDestroyImage(bits);
  return icon;
}

Window XScreen::Cover(const Rect& root_rect, platform::TColor colour) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // a window manager leaves it be
  attributes.background_pixel = PixelOf(colour);
  const Window cover = XCreateWindow(
      display_, root_, root_rect.x, root_rect.y,
      static_cast<unsigned>(root_rect.width),
      static_cast<unsigned>(root_rect.height), 0, CopyFromParent, InputOutput,
      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display_, cover);
  XSync(display_, False);
  // Remembered so that InTheWay does not report it; the window stays up until Destroy.
  covers_.push_back(cover);
  return cover;
}

void XScreen::Paint(const Rect& root_rect, platform::TColor colour) {
  XGCValues values{};
  values.foreground = PixelOf(colour);
  // Without this, drawing on the root is clipped by the windows on it. The paint lands on their
  // pixels and is lost when they next repaint there.
  values.subwindow_mode = IncludeInferiors;
  const GC gc =
      XCreateGC(display_, root_, GCForeground | GCSubwindowMode, &values);
  XFillRectangle(display_, root_, gc, root_rect.x, root_rect.y,
                 static_cast<unsigned>(root_rect.width),
                 static_cast<unsigned>(root_rect.height));
  XFreeGC(display_, gc);
  XSync(display_, False);
}

Window XScreen::Backdrop() {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  // With no background the server paints nothing when the window is mapped or exposed, so the
  // pixels that windows above it left stay visible.
  attributes.background_pixmap = None;
  const int screen = DefaultScreen(display_);
  const Window backdrop =
      XCreateWindow(display_, root_, 0, 0,
                    static_cast<unsigned>(DisplayWidth(display_, screen)),
                    static_cast<unsigned>(DisplayHeight(display_, screen)), 0,
                    CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixmap, &attributes);
  // At the bottom, below whatever a window manager stacks later.
  XLowerWindow(display_, backdrop);
  // Mapped only after it is lowered, so that it does not flash up above windows already there.
  XMapWindow(display_, backdrop);
  XSync(display_, False);
  x_.SetBackdrop(backdrop);
  return backdrop;
}

void XScreen::Destroy(Window window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
  // A destroyed ID must not linger: left in covers_, it would hide a later window given the same
  // ID from InTheWay.
  std::erase(covers_, window);
  if (window == x_.backdrop()) x_.SetBackdrop(None);
}

unsigned long XScreen::PixelOf(platform::TColor colour) {
  XColor c{};
  // 257 stretches 0..255 over X's 16-bit range: 255 * 257 = 65535, and 128 gives 0x8080.
  c.red = static_cast<unsigned short>(platform::SplitColor(colour).r * 257);
  c.green = static_cast<unsigned short>(platform::SplitColor(colour).g * 257);
  c.blue = static_cast<unsigned short>(platform::SplitColor(colour).b * 257);
  const int screen = DefaultScreen(display_);
  if (!XAllocColor(display_, DefaultColormap(display_, screen), &c)) {
    return BlackPixel(display_, screen);
  }
  return c.pixel;
}

Image XScreen::ReadScreen(const Rect& root_rect) {
  ErrorTrap trap(display_);
  XImage* shot =
      XGetImage(display_, root_, root_rect.x, root_rect.y,
                static_cast<unsigned>(root_rect.width),
                static_cast<unsigned>(root_rect.height), AllPlanes, ZPixmap);
  // A rectangle that reaches beyond the root fails as a whole with an X error; it is not cut to
  // size.
  if (trap.Failed() || !shot) {
    if (shot) XDestroyImage(shot);
    throw std::runtime_error("cannot read the screen, " + Describe(root_rect));
  }
  Image image = ColoursOf(shot);
  XDestroyImage(shot);
  return image;
}

std::string XScreen::Described(Window window, const Rect& outer) {
  return x_.Named(window) + " (" + Describe(outer) + ")";
}

// Below every other viewable window, and over the whole screen: what
// windows above it leave behind must be all it shows.
std::string XScreen::BackdropOutOfPlace() {
  const Window backdrop = x_.backdrop();
  if (backdrop == None) return {};
  const std::optional<Placement> placement = x_.PlacementOf(backdrop);
  if (!placement) return "the backdrop is gone";
  std::vector<std::string> wrong;
  if (!placement->viewable) wrong.push_back("is not viewable");
  const int screen = DefaultScreen(display_);
  const Rect r = placement->Outer();
  if (r.x != 0 || r.y != 0 || r.width != DisplayWidth(display_, screen) ||
      r.height != DisplayHeight(display_, screen)) {
    wrong.push_back("does not cover the screen");
  }
  // Holds viewable windows only, lowest first. It can be empty when the backdrop is not viewable,
  // so front() is asked only after that has been ruled out.
  const std::vector<Window> bottom_up = x_.Children(root_);
  if (x_.ParentOf(backdrop) != root_) {
    wrong.push_back("is not a child of the root");
  } else if (placement->viewable && bottom_up.front() != backdrop) {
    const Window below = bottom_up.front();
    const std::optional<Placement> p = x_.PlacementOf(below);
    wrong.push_back("lies above " +
                    (p ? Described(below, p->Outer()) : "a window now gone"));
  }
  if (wrong.empty()) return {};
  std::string text = Described(backdrop, r);
  for (std::size_t i = 0; i < wrong.size(); ++i) {
    text += (i == 0 ? " " : " and ") + wrong[i];
  }
  return text;
}

std::string XScreen::InTheWay(Window window, const Rect& root_rect) {
  std::vector<std::string> found;
  if (std::string backdrop = BackdropOutOfPlace(); !backdrop.empty()) {
    found.push_back(std::move(backdrop));
  }
  // Climbs to the root, because a window can be hidden by a sibling of any window it lies in, such
  // as a window manager's frame. Windows inside `window` itself are not looked at.
  for (Window w = window; w != root_;) {
    const Window parent = x_.ParentOf(w);
    if (parent == None) {
      found.push_back(w == window ? "the window is gone"
                                  : "a window it lies in is gone");
      break;
    }
    // Stacked bottom to top: the siblings after it lie above it.
    const std::vector<Window> siblings = x_.Children(parent);
    const auto self = std::find(siblings.begin(), siblings.end(), w);
    if (self == siblings.end()) {
      found.push_back(w == window ? "the window is not viewable"
                                  : "a window it lies in is not viewable");
      break;
    }
    for (auto above = self + 1; above != siblings.end(); ++above) {
      if (std::find(covers_.begin(), covers_.end(), *above) != covers_.end()) {
        continue;
      }
      const std::optional<Placement> p = x_.PlacementOf(*above);
      if (!p || !p->viewable) continue;
      // Borders hide pixels too, hence the outer rectangle; only the part over root_rect counts.
      const Rect overlap = Intersect(p->Outer(), root_rect);
      if (overlap.width == 0 || overlap.height == 0) continue;
      found.push_back(Described(*above, p->Outer()) + " lies above " +
                      x_.Named(window) + ", over " + Describe(overlap));
    }
    w = parent;
  }
  std::string text;
  for (const std::string& f : found) text += (text.empty() ? "" : "; ") + f;
  return text;
}

Image XScreen::ColoursOf(XImage* shot) {
  const int screen = DefaultScreen(display_);
  const Visual* visual = DefaultVisual(display_, screen);
  Image image(shot->width, shot->height, 0);
  std::vector<unsigned long> values(image.pixels.size());
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      values[static_cast<std::size_t>(y) * image.width + x] =
          XGetPixel(shot, x, y);
    }
  }

  if (visual->c_class == TrueColor) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      image.pixels[i] = platform::RGBToColor(
          static_cast<std::uint8_t>(Channel(values[i], visual->red_mask)),
          static_cast<std::uint8_t>(Channel(values[i], visual->green_mask)),
          static_cast<std::uint8_t>(Channel(values[i], visual->blue_mask)));
    }
    return image;
  }
  // Every other visual goes through the colormap the screen shows.
  std::map<unsigned long, platform::TColor> colours;
  // Collects each pixel value once, so the colormap is asked about the distinct values instead of
  // every pixel.
  for (const unsigned long v : values) colours[v] = 0;
  std::vector<XColor> query;
  for (const auto& [pixel, colour] : colours) {
    XColor c{};
    c.pixel = pixel;
    query.push_back(c);
  }
  // One request for all of them; it fills in the colours in place and keeps `pixel`, which leads
  // back into the map.
  XQueryColors(display_, ShownColormap(display_, screen), query.data(),
               static_cast<int>(query.size()));
  for (const XColor& c : query) {
    // The high byte undoes PixelOf's factor of 257: 0x8080 becomes 0x80.
    colours[c.pixel] =
        platform::RGBToColor(static_cast<std::uint8_t>(c.red >> 8),
                             static_cast<std::uint8_t>(c.green >> 8),
                             static_cast<std::uint8_t>(c.blue >> 8));
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    image.pixels[i] = colours[values[i]];
  }
  return image;
}

int XScreen::ColourTolerance() const {
  const int screen = DefaultScreen(display_);
  const Visual* visual = DefaultVisual(display_, screen);
  if (visual->c_class == TrueColor) {
    // The coarsest channel decides: masks of 5, 6 and 5 bits give 32 levels and a tolerance of 9,
    // while 8 bits each give 256 levels and 0.
    const int bits = std::min({std::popcount(visual->red_mask),
                               std::popcount(visual->green_mask),
                               std::popcount(visual->blue_mask)});
    return StepBetween(1 << bits);
  }
  // A colormap shared by every colour can promise no more than an even
  // cube of levels.
  int levels = 1;
  // With 256 entries, 6 * 6 * 6 = 216 fits and 7 * 7 * 7 = 343 does not, so `levels` ends at 6 and
  // the step is 51.
  while ((levels + 1) * (levels + 1) * (levels + 1) <= visual->map_entries) {
    ++levels;
  }
  return StepBetween(levels);
}

}  // namespace e2e
