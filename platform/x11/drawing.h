#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "colormap.h"
#include "colour_cells.h"
#include "connection.h"
#include "drawn/button_look.h"
#include "platform/colour.h"
#include "platform/widget_set.h"

namespace platform::x11 {

using drawn::kButtonFace;

// The pixel value of a TrueColor visual nearest to `colour`: each channel
// rounded to the nearest level its mask can hold. 8-bit channels are exact.
unsigned long TrueColorPixel(const ChannelMasks& masks, Rgb colour);

// Of a colormap's entries, the one least distant (sum of squared channel
// differences) from `colour`. `entries` must not be empty.
const XColor& NearestEntry(std::span<const XColor> entries, Rgb colour);

// Turns colours into pixel values of the default visual. TrueColor takes
// them from the channel masks, and so does DirectColor, whose colormap of
// our own holds the ramps that make its pixels mean the same. PseudoColor
// stores each new colour in a cell of our own (ColourCells), without a
// round trip; other colormapped visuals (GrayScale, the static ones) share
// read-only cells, allocated once per colour. Once the colormap is full,
// the nearest colour it holds stands in.
class ColourMap {
 public:
  explicit ColourMap(const Connection& connection);
  ~ColourMap();  // gives back the cells it allocated
  ColourMap(const ColourMap&) = delete;
  ColourMap& operator=(const ColourMap&) = delete;

  unsigned long Pixel(TColor colour);

 private:
  unsigned long Allocate(Rgb colour);
  unsigned long Nearest(Rgb colour);

  const Connection& connection_;
  // TrueColor or DirectColor: pixels made of the channel masks.
  const bool masks_make_pixels_;
  const bool pseudo_colour_;
  const ChannelMasks masks_;
  std::unordered_map<TColor, unsigned long> pixels_;
  ColourCells own_cells_;
  std::vector<unsigned long> allocated_;
  // The colormap's cells, read the first time it turns out to be full; on
  // PseudoColor own_cells_ has them.
  std::vector<XColor> cells_;
};

// The rectangle X's 16-bit coordinates can hold of `area`: all of it that
// lies where a window can draw.
XRectangle ClipRectangle(const Bounds& area);

// An area that pens are clipped to, and the number that tells it from
// every other area asked for before, so that whether a pen is clipped to
// it takes one comparison.
struct PenClip {
  std::uint64_t id;
  Bounds area;
};

// A graphics context per colour drawn, made on first use: a point in a
// colour seen before then costs no GC change, neither a ChangeGC request
// nor the server's revalidation of the GC. Consecutive points of one
// colour stay in one PolyPoint request, which Xlib extends.
//
// Each pen is clipped to the area drawn on, so that the server clips a
// point against one rectangle, not against the window's shape around its
// child windows. The pens serve every window, so a pen is clipped again
// when it comes to an area other than the one it was clipped to last.
class PenCache {
 public:
  PenCache(const Connection& connection, ColourMap& colours);
  ~PenCache();
  PenCache(const PenCache&) = delete;
  PenCache& operator=(const PenCache&) = delete;

  // A clip to `area` that no pen has yet.
  PenClip NewClip(const Bounds& area) { return {++clips_, area}; }

  // Where the pen of that colour, clipped as asked, is kept when it needs
  // no request to the server: inline, since it runs for every pixel. Null
  // otherwise.
  const GC* Ready(TColor colour, const PenClip& clip) const {
    const std::size_t at = Find(colour);
    return clip_of_[at] == clip.id ? &gc_of_[at] : nullptr;
  }
  // The pen Ready had not: made, or clipped as asked.
  GC Prepare(TColor colour, const PenClip& clip);

 private:
  // Past this many colours one shared GC is recoloured instead, so that a
  // picture of countless colours cannot fill the server with GCs.
  static constexpr std::size_t kMaxPens = 4096;
  // An open-addressed table at most half full: a lookup is a multiply and
  // nearly always one probe, which matters at a colour change per pixel.
  static constexpr int kSlotBits = 13;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static_assert(kSlots >= 2 * kMaxPens);

  // The colour's slot, or the free one where it goes. A free slot that
  // holds the colour asked for ends the search as well: only black can
  // meet one before its own, and then its own is not there yet.
  std::size_t Find(TColor colour) const {
    std::size_t at = (colour * std::uint32_t{0x9E3779B1}) >> (32 - kSlotBits);
    while (colour_of_[at] != colour && gc_of_[at]) [[unlikely]] {
        at = (at + 1) % kSlots;
      }
    return at;
  }
  void Clip(GC gc, std::uint64_t& clipped, const PenClip& clip);

  const Connection& connection_;
  ColourMap& colours_;
  // The table, a column a field, so that a lookup indexes each at once.
  // A free slot has no GC; a slot's clip is the id of the PenClip its GC
  // is clipped to, 0 (no id) before the first.
  std::array<TColor, kSlots> colour_of_{};
  std::array<std::uint64_t, kSlots> clip_of_{};
  std::array<GC, kSlots> gc_of_{};
  std::size_t pens_ = 0;
  // The pen recoloured for every colour past kMaxPens.
  struct {
    TColor colour = 0;
    std::uint64_t clipped = 0;
    GC gc = nullptr;
  } shared_;
  // The ids handed out so far; 64 bits never run out.
  std::uint64_t clips_ = 0;
};

// The desktop's control font, antialiased, found through fontconfig; where
// fontconfig knows none, the core font every X server has, "fixed", so
// that the program still starts.
class UiFont {
 public:
  // Throws platform::Exception when there is neither.
  explicit UiFont(const Connection& connection);
  ~UiFont();
  UiFont(const UiFont&) = delete;
  UiFont& operator=(const UiFont&) = delete;

  // Exactly one of these: the Xft font, or the core one.
  XftFont* xft() const { return xft_; }
  const XFontStruct* core() const { return core_; }
  // The advance of a line of text, in pixels.
  int Width(std::string_view utf8) const;
  int Ascent() const;
  int LineHeight() const;

 private:
  Display* display_;
  XftFont* xft_;
  XFontStruct* core_ = nullptr;
};

// Everything our windows draw with: colours, the pens of single pixels, and
// the faces of our controls (shapes through one GC, text through Xft).
class Painter {
 public:
  explicit Painter(const Connection& connection);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  const UiFont& font() const { return font_; }
  unsigned long Pixel(TColor colour) { return colours_.Pixel(colour); }
  // Where single pixels are drawn inside `area`, for Pen.
  PenClip NewClip(const Bounds& area) { return pens_.NewClip(area); }
  // Where the GC that draws single pixels of that colour inside the clip
  // is kept, if it needs no request to the server; null otherwise.
  const GC* ReadyPen(TColor colour, const PenClip& clip) const {
    return pens_.Ready(colour, clip);
  }
  // The GC that draws single pixels of that colour inside the clip.
  GC Pen(TColor colour, const PenClip& clip) {
    const GC* ready = pens_.Ready(colour, clip);
    return ready ? *ready : pens_.Prepare(colour, clip);
  }

  // Xft's drawing target for one of our windows; XftDrawDestroy frees it.
  XftDraw* NewTextTarget(Window window) const;

  void FillRectangles(Drawable target, std::span<const Bounds> rectangles,
                      TColor colour);
  // The one-pixel dotted rectangle that marks keyboard focus.
  void DrawFocusFrame(Drawable target, const Bounds& frame, TColor colour);
  // One line of text, its baseline at `baseline`, on the window `target`
  // draws to.
  void DrawText(XftDraw* target, int x, int baseline, std::string_view utf8,
                TColor colour);

 private:
  void SetColour(TColor colour);

  const Connection& connection_;
  ColourMap colours_;
  PenCache pens_;
  UiFont font_;
  GC gc_;
};

// One of our windows as the drawn controls draw on it: through the
// painter, with its font.
class WindowSurface final : public drawn::Surface {
 public:
  // `text` is Xft's drawing target for the window.
  WindowSurface(Painter& painter, Window window, XftDraw* text)
      : painter_(painter), window_(window), text_(text) {}

  void FillRectangles(std::span<const Bounds> rectangles,
                      TColor colour) override {
    painter_.FillRectangles(window_, rectangles, colour);
  }
  void DrawFocusFrame(const Bounds& frame, TColor colour) override {
    painter_.DrawFocusFrame(window_, frame, colour);
  }
  void DrawText(int x, int baseline, std::string_view utf8,
                TColor colour) override {
    painter_.DrawText(text_, x, baseline, utf8, colour);
  }
  int TextWidth(std::string_view utf8) const override {
    return painter_.font().Width(utf8);
  }
  int Ascent() const override { return painter_.font().Ascent(); }
  int LineHeight() const override { return painter_.font().LineHeight(); }

 private:
  Painter& painter_;
  Window window_;
  XftDraw* text_;
};

}  // namespace platform::x11
