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
  for (const auto& [colour, gc] : gcs_) XFreeGC(connection_.display(), gc);
  if (shared_) XFreeGC(connection_.display(), shared_);
}

GC PenCache::Find(TColor colour) {
  const auto known = gcs_.find(colour);
  if (known != gcs_.end()) return known->second;
  const unsigned long pixel = colours_.Pixel(colour);
  if (gcs_.size() < kMaxPens)
    return gcs_.emplace(colour, NewGc(connection_, pixel)).first->second;
  if (!shared_) shared_ = NewGc(connection_, pixel);
  XSetForeground(connection_.display(), shared_, pixel);
  return shared_;
}

}  // namespace platform::x11
