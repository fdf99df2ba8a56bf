/*
 * Turns colours into pixel values and draws rectangles, focus frames and text with them through
 * Xlib and Xft. A colour goes through ColourMap::Pixel, which computes the pixel from the channel
 * masks or finds a colormap cell and remembers it. PenCache and Painter take their pixels from
 * there, so lines, fills and text of one colour agree. PenCache hands out GCs with colour and clip
 * already set, while Painter keeps one GC of its own, whose foreground it sets before each drawing
 * that uses it. UiFont measures with whichever font it could open, and DrawText draws with that
 * same one.
 */
#include "drawing.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "drawn/latin1.h"
#include "drawn/ui_font.h"
#include "platform/exception.h"
#include "posix/program_identity.h"

namespace platform::x11 {

namespace {

// Scales 0..255 to the mask's own range and moves it into place. With mask 0xF800 the shift is 11
// and the top level 31, so 128 gives (3968 + 127) / 255 = 16, shifted to 0x8000. An empty mask has
// to return first: its count of trailing zeros is the full width of the type, too far to shift by.
unsigned long Channel(unsigned long mask, unsigned value) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long top = mask >> shift;  // the largest level
  // Rounded, not truncated; 255 is odd, so there are no ties.
  return (value * top + 127) / 255 << shift;
}

// Colormap entries have 16 bits a channel, and 257 takes 255 to exactly 65535. The square of such
// a difference can pass 32 bits, hence the 64-bit type.
std::int64_t Difference(unsigned short entry, unsigned value) {
  const std::int64_t d = std::int64_t{entry} - std::int64_t{value} * 257;
  return d * d;
}

}  // namespace

unsigned long TrueColorPixel(const ChannelMasks& masks, Rgb colour) {
  return Channel(masks.red, colour.r) | Channel(masks.green, colour.g) |
         Channel(masks.blue, colour.b);
}

// `entries` must not be empty. Among equally near entries the first wins, and the result refers
// into the caller's span.
const XColor& NearestEntry(std::span<const XColor> entries, Rgb colour) {
  const XColor* best = &entries.front();
  std::int64_t best_distance = INT64_MAX;
  for (const XColor& entry : entries) {
    const std::int64_t distance = Difference(entry.red, colour.r) +
                                  Difference(entry.green, colour.g) +
                                  Difference(entry.blue, colour.b);
    if (distance < best_distance) {
      best = &entry;
      best_distance = distance;
    }
  }
  return *best;
}

ColourMap::ColourMap(const Connection& connection)
    : connection_(connection),
      masks_make_pixels_(connection.visual()->c_class == TrueColor ||
                         connection.visual()->c_class == DirectColor),
      pseudo_colour_(connection.visual()->c_class == PseudoColor),
      masks_(MasksOf(*connection.visual())),
      own_cells_(connection) {}

// Frees the shared cells XAllocColor granted. Two colours may have been granted the same cell,
// which is then listed twice and freed once per grant, as the server counts them.
ColourMap::~ColourMap() {
  if (!allocated_.empty()) {
    XFreeColors(connection_.display(), connection_.colormap(),
                allocated_.data(), static_cast<int>(allocated_.size()), 0);
  }
}

unsigned long ColourMap::Pixel(TColor colour) {
  const Rgb rgb = SplitColor(colour);
  if (masks_make_pixels_) return TrueColorPixel(masks_, rgb);
  const auto known = pixels_.find(colour);
  if (known != pixels_.end()) return known->second;
  const unsigned long pixel = Allocate(rgb);
  pixels_.emplace(colour, pixel);
  return pixel;
}

// PseudoColor tries a cell of our own first, then the nearest entry of the map Store left, and
// reads the colormap here only if that map is empty. Other colormapped visuals ask for a shared
// cell until one request fails; Nearest then fills cells_, which also serves as the mark of that
// failure.
unsigned long ColourMap::Allocate(Rgb colour) {
  if (pseudo_colour_) {
    const std::optional<unsigned long> stored = own_cells_.Store(colour);
    if (stored) return *stored;
    if (!own_cells_.Map().empty()) {
      return NearestEntry(own_cells_.Map(), colour).pixel;
    }
    return Nearest(colour);
  }
  XColor cell{};
  cell.red = static_cast<unsigned short>(colour.r * 257);
  cell.green = static_cast<unsigned short>(colour.g * 257);
  cell.blue = static_cast<unsigned short>(colour.b * 257);
  cell.flags = DoRed | DoGreen | DoBlue;
  // Once one allocation has failed, the rest would too.
  if (cells_.empty() &&
      XAllocColor(connection_.display(), connection_.colormap(), &cell)) {
    allocated_.push_back(cell.pixel);
    return cell.pixel;
  }
  return Nearest(colour);
}

unsigned long ColourMap::Nearest(Rgb colour) {
  if (cells_.empty()) {
    cells_.resize(static_cast<std::size_t>(connection_.visual()->map_entries));
    // The server looks cells up by pixel, so each index has to be filled in before the query.
    for (std::size_t i = 0; i < cells_.size(); ++i) cells_[i].pixel = i;
    XQueryColors(connection_.display(), connection_.colormap(), cells_.data(),
                 static_cast<int>(cells_.size()));
  }
  return NearestEntry(cells_, colour).pixel;
}

namespace {

GC NewGc(const Connection& connection, unsigned long pixel) {
  XGCValues values{};
  values.foreground = pixel;
  // Otherwise copies made with this GC would bring back exposure events.
  values.graphics_exposures = False;
  return XCreateGC(connection.display(), connection.root(),
                   GCForeground | GCGraphicsExposures, &values);
}

}  // namespace

PenCache::PenCache(const Connection& connection, ColourMap& colours)
    : connection_(connection), colours_(colours) {}

PenCache::~PenCache() {
  for (const GC gc : gc_of_) {
    if (gc) XFreeGC(connection_.display(), gc);
  }
  if (shared_.gc) XFreeGC(connection_.display(), shared_.gc);
}

// Clips the area to the protocol's 16-bit range by its edges, so that the far edge stays put. Left
// -40000 with width 50000 becomes x -32768 with width 42768, still ending at 10000. An area wholly
// outside, or of negative size, comes out with no width or height.
XRectangle ClipRectangle(const Bounds& area) {
  const auto span = [](std::int64_t from, std::int64_t size) {
    const std::int64_t low =
        std::clamp<std::int64_t>(from, INT16_MIN, INT16_MAX);
    const std::int64_t high = std::clamp<std::int64_t>(
        from + std::max<std::int64_t>(size, 0), low, INT16_MAX);
    return std::pair{static_cast<short>(low),
                     static_cast<unsigned short>(high - low)};
  };
  const auto [x, width] = span(area.left, area.width);
  const auto [y, height] = span(area.top, area.height);
  return {x, y, width, height};
}

// Find must give the colour's own slot or an empty one, since a GC found there is used without
// comparing colours. Once kMaxPens slots are filled, further colours take turns with one shared
// GC, so draw with the result before the next call, which may recolour or reclip it.
GC PenCache::Prepare(TColor colour, const PenClip& clip) {
  const std::size_t at = Find(colour);
  if (!gc_of_[at] && pens_ < kMaxPens) {
    ++pens_;
    colour_of_[at] = colour;
    gc_of_[at] = NewGc(connection_, colours_.Pixel(colour));
  }
  if (gc_of_[at]) {
    Clip(gc_of_[at], clip_of_[at], clip);
    return gc_of_[at];
  }
  if (!shared_.gc) {
    shared_.gc = NewGc(connection_, colours_.Pixel(colour));
    shared_.colour = colour;
  } else if (shared_.colour != colour) {
    XSetForeground(connection_.display(), shared_.gc, colours_.Pixel(colour));
    shared_.colour = colour;
  }
  Clip(shared_.gc, shared_.clipped, clip);
  return shared_.gc;
}

// Only ids are compared, so a clip with a new area needs a new id.
void PenCache::Clip(GC gc, std::uint64_t& clipped, const PenClip& clip) {
  if (clipped == clip.id) return;
  XRectangle rectangle = ClipRectangle(clip.area);
  XSetClipRectangles(connection_.display(), gc, 0, 0, &rectangle, 1, YXBanded);
  clipped = clip.id;
}

namespace {

using drawn::kUiFontFamily;
using drawn::kUiFontPixelSize;

XftFont* OpenXft(const Connection& connection) {
  // The Render extension blends into a colormapped visual with colours of
  // its own (Xvfb's 8-bit PseudoColor shows boxes, not letters): there,
  // whole-pixel glyphs go through the core protocol in our own colour cells.
  const Bool blend = connection.visual()->c_class == TrueColor;
  return XftFontOpen(connection.display(), connection.screen(), XFT_FAMILY,
                     XftTypeString, kUiFontFamily, XFT_PIXEL_SIZE,
                     XftTypeDouble, kUiFontPixelSize, XFT_ANTIALIAS,
                     XftTypeBool, blend, XFT_RENDER, XftTypeBool, blend,
                     nullptr);
}

}  // namespace

// Leaves exactly one of xft_ and core_ set, which the other methods rely on to choose between
// them.
UiFont::UiFont(const Connection& connection)
    : display_(connection.display()), xft_(OpenXft(connection)) {
  if (xft_) return;
  core_ = XLoadQueryFont(display_, "fixed");
  if (!core_) {
    throw Exception(posix::ThisProgram().res_name +
                    ": fontconfig has no font for " + kUiFontFamily +
                    ", and the X server has no \"fixed\"");
  }
}

UiFont::~UiFont() {
  if (xft_) XftFontClose(display_, xft_);
  if (core_) XFreeFont(display_, core_);
}

int UiFont::Width(std::string_view utf8) const {
  if (core_) {
    // The core font is Latin-1, as STRING properties are.
    const std::string latin1 = drawn::ToLatin1(utf8);
    return XTextWidth(core_, latin1.data(), static_cast<int>(latin1.size()));
  }
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display_, xft_,
                     reinterpret_cast<const FcChar8*>(utf8.data()),
                     static_cast<int>(utf8.size()), &extents);
  // The advance rather than the inked width, so trailing spaces count.
  return extents.xOff;
}

int UiFont::Ascent() const { return core_ ? core_->ascent : xft_->ascent; }

int UiFont::LineHeight() const {
  return core_ ? core_->ascent + core_->descent : xft_->ascent + xft_->descent;
}

Painter::Painter(const Connection& connection)
    : connection_(connection),
      colours_(connection),
      pens_(connection, colours_),
      font_(connection),
      gc_(XCreateGC(connection.display(), connection.root(), 0, nullptr)) {
  XSetGraphicsExposures(connection.display(), gc_, False);
  if (const XFontStruct* core = font_.core()) {
    // DrawText relies on this: it sets the colour but not the font.
    XSetFont(connection.display(), gc_, core->fid);
  }
}

Painter::~Painter() { XFreeGC(connection_.display(), gc_); }

// The caller owns the result. It is needed with the core font too, as DrawText takes the drawable
// from it.
XftDraw* Painter::NewTextTarget(Window window) const {
  return XftDrawCreate(connection_.display(), window, connection_.visual(),
                       connection_.colormap());
}

void Painter::SetColour(TColor colour) {
  XSetForeground(connection_.display(), gc_, colours_.Pixel(colour));
}

void Painter::FillRectangles(Drawable target,
                             std::span<const Bounds> rectangles,
                             TColor colour) {
  if (rectangles.empty()) return;
  std::vector<XRectangle> rows;
  for (const Bounds& r : rectangles) {
    rows.push_back({static_cast<short>(r.left), static_cast<short>(r.top),
                    static_cast<unsigned short>(r.width),
                    static_cast<unsigned short>(r.height)});
  }
  SetColour(colour);
  XFillRectangles(connection_.display(), target, gc_, rows.data(),
                  static_cast<int>(rows.size()));
}

void Painter::DrawFocusFrame(Drawable target, const Bounds& frame,
                             TColor colour) {
  static const char kDots[] = {1, 1};
  SetColour(colour);
  XSetLineAttributes(connection_.display(), gc_, 0, LineOnOffDash, CapButt,
                     JoinMiter);
  XSetDashes(connection_.display(), gc_, 0, kDots, 2);
  // X outlines cover one pixel more than the size given: a frame 10 wide at left 5 is sent as 9
  // and covers 5 to 14.
  XDrawRectangle(connection_.display(), target, gc_, frame.left, frame.top,
                 static_cast<unsigned>(frame.width - 1),
                 static_cast<unsigned>(frame.height - 1));
  // gc_ is shared with the other drawing methods, which expect solid lines.
  XSetLineAttributes(connection_.display(), gc_, 0, LineSolid, CapButt,
                     JoinMiter);
}

void Painter::DrawText(XftDraw* target, int x, int baseline,
                       std::string_view utf8, TColor colour) {
  if (font_.core()) {
    SetColour(colour);
    const std::string latin1 = drawn::ToLatin1(utf8);
    XDrawString(connection_.display(), XftDrawDrawable(target), gc_, x,
                baseline, latin1.data(), static_cast<int>(latin1.size()));
    return;
  }
  // The pixel comes from our colour map, so text on a full 8-bit colormap
  // still gets the nearest colour instead of failing to allocate.
  const Rgb rgb = SplitColor(colour);
  XftColor xft{};
  xft.pixel = colours_.Pixel(colour);
  xft.color = {static_cast<unsigned short>(rgb.r * 257),
               static_cast<unsigned short>(rgb.g * 257),
               static_cast<unsigned short>(rgb.b * 257), 0xFFFF};
  XftDrawStringUtf8(target, &xft, font_.xft(), x, baseline,
                    reinterpret_cast<const FcChar8*>(utf8.data()),
                    static_cast<int>(utf8.size()));
}

}  // namespace platform::x11
