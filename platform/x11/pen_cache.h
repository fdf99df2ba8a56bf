#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/colour.h"
#include "platform/x11/colour_map.h"
#include "platform/x11/connection.h"

namespace platform::x11 {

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

}  // namespace platform::x11
