/*
 * Makes and frees the graphics contexts behind the header's inline lookup: a colour missing from
 * the table gets its own GC until the limit is reached, then a shared one.
 */
#include "platform/x11/pen_cache.h"

namespace platform::x11 {
namespace {

GC NewGc(const Connection& connection, unsigned long pixel) {
  XGCValues values{};
  values.foreground = pixel;
  values.graphics_exposures = False;
  return XCreateGC(connection.display(), connection.root(),
                   GCForeground | GCGraphicsExposures, &values);
}

}  // namespace

PenCache::PenCache(const Connection& connection, ColourMap& colours)
    : connection_(connection), colours_(colours) {}

PenCache::~PenCache() {
  for (const Slot& slot : slots_) {
    if (slot.gc) XFreeGC(connection_.display(), slot.gc);
  }
  if (shared_) XFreeGC(connection_.display(), shared_);
}

GC PenCache::Add(TColor colour, Slot& slot) {
  const unsigned long pixel = colours_.Pixel(colour);
  if (pens_ < kMaxPens) {
    ++pens_;
    slot = {colour, NewGc(connection_, pixel)};
    return slot.gc;
  }
  // The slot stays empty, so such colours come back here at each change of colour, and the GC
  // handed out for the previous one changes with it.
  if (!shared_) shared_ = NewGc(connection_, pixel);
  XSetForeground(connection_.display(), shared_, pixel);
  return shared_;
}

}  // namespace platform::x11
