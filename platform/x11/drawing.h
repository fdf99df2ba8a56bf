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

#include "connection.h"
#include "platform/colour.h"

namespace platform::x11 {

// The desktop's button face, which a window shows behind its controls.
inline constexpr TColor kButtonFace = RGBToColor(240, 240, 240);

struct ChannelMasks {
  unsigned long red, green, blue;
};

// The pixel value of a TrueColor visual nearest to `colour`: each channel
// rounded to the nearest level its mask can hold. 8-bit channels are exact.
unsigned long TrueColorPixel(const ChannelMasks& masks, Rgb colour);

// Of a colormap's entries, the one least distant (sum of squared channel
// differences) from `colour`. `entries` must not be empty.
const XColor& NearestEntry(std::span<const XColor> entries, Rgb colour);

// Turns colours into pixel values of the default visual. TrueColor takes
// them from the channel masks. Colormapped visuals (8-bit PseudoColor)
// share read-only cells, allocated once per colour; once the colormap is
// full, the nearest colour it holds stands in.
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
  const bool true_colour_;
  const ChannelMasks masks_;
  std::unordered_map<TColor, unsigned long> pixels_;
  std::vector<unsigned long> allocated_;
  // The colormap's cells, read the first time it turns out to be full.
  std::vector<XColor> cells_;
};

// A graphics context per colour drawn, made on first use: a point in a
// colour seen before then costs no GC change, neither a ChangeGC request
// nor the server's revalidation of the GC. Consecutive points of one
// colour stay in one PolyPoint request, which Xlib extends.
class PenCache {
 public:
  PenCache(const Connection& connection, ColourMap& colours);
  ~PenCache();
  PenCache(const PenCache&) = delete;
  PenCache& operator=(const PenCache&) = delete;

  GC For(TColor colour) {
    if (colour != last_colour_ || !last_gc_) {
      last_gc_ = Find(colour);
      last_colour_ = colour;
    }
    return last_gc_;
  }

 private:
  // Past this many colours one shared GC is recoloured instead, so that a
  // picture of countless colours cannot fill the server with GCs.
  static constexpr std::size_t kMaxPens = 4096;
  // An open-addressed table at most half full: a lookup is a multiply and
  // nearly always one probe, which matters at a colour change per pixel.
  static constexpr int kSlotBits = 13;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static_assert(kSlots >= 2 * kMaxPens);

  struct Slot {
    TColor colour = 0;
    GC gc = nullptr;
  };

  GC Find(TColor colour) {
    std::size_t at = (colour * std::uint32_t{0x9E3779B1}) >> (32 - kSlotBits);
    while (slots_[at].gc && slots_[at].colour != colour) {
      at = (at + 1) % kSlots;
    }
    return slots_[at].gc ? slots_[at].gc : Add(colour, slots_[at]);
  }
  // Makes the pen of a colour not seen before, in that free slot.
  GC Add(TColor colour, Slot& slot);

  const Connection& connection_;
  ColourMap& colours_;
  std::array<Slot, kSlots> slots_{};
  std::size_t pens_ = 0;
  GC shared_ = nullptr;
  TColor last_colour_ = 0;
  GC last_gc_ = nullptr;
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
  // The GC that draws single pixels of that colour.
  GC Pen(TColor colour) { return pens_.For(colour); }

  // Xft's drawing target for one of our windows; XftDrawDestroy frees it.
  XftDraw* NewTextTarget(Window window) const;

  // A rectangle with corners rounded off over `radius` rows and columns.
  void FillRoundedRect(Drawable target, int x, int y, int width, int height,
                       int radius, TColor colour);
  // The one-pixel dotted rectangle that marks keyboard focus.
  void DrawFocusRect(Drawable target, int x, int y, int width, int height,
                     TColor colour);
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

}  // namespace platform::x11
