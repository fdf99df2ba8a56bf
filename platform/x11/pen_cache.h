#pragma once

#include <X11/Xlib.h>

#include <unordered_map>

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
  GC Find(TColor colour);

  const Connection& connection_;
  ColourMap& colours_;
  std::unordered_map<TColor, GC> gcs_;
  // Past this many colours one shared GC is recoloured instead, so that a
  // picture of countless colours cannot fill the server with GCs.
  static constexpr std::size_t kMaxPens = 4096;
  GC shared_ = nullptr;
  TColor last_colour_ = 0;
  GC last_gc_ = nullptr;
};

}  // namespace platform::x11
