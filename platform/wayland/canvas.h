#pragma once

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "connection.h"
#include "platform/colour.h"
#include "platform/widget_set.h"

namespace platform::wayland {

// A pixel as wl_shm's XRGB8888 holds it: 0x00RRGGBB.
constexpr std::uint32_t ShmPixel(TColor colour) {
  return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// One wl_shm buffer of XRGB8888 pixels, in shared memory of its own. It is
// busy from the commit that shows it until the compositor releases it, and
// nothing may write it meanwhile.
class ShmBuffer {
 public:
  // Throws platform::Exception when the memory cannot be had.
  ShmBuffer(const Connection& connection, int width, int height);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* buffer() const { return buffer_; }
  std::uint32_t* pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool busy() const { return busy_; }
  void Committed() { busy_ = true; }

 private:
  static const wl_buffer_listener kListener;

  int width_, height_;
  std::size_t size_;
  std::uint32_t* pixels_;
  wl_buffer* buffer_;
  bool busy_ = false;
};

// The rectangle [x0, x1) x [y0, y1): what changed, in pixels.
struct Damage {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  void AddPoint(int x, int y) {
    if (empty()) {
      *this = {x, y, x + 1, y + 1};
      return;
    }
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x + 1);
    y1 = std::max(y1, y + 1);
  }
  void Add(const Bounds& r);
};

// What one of our windows shows: its pixels in two shm buffers, shown to
// the compositor in turn. Drawing goes into the one the compositor does not
// hold; Present shows what changed, once the compositor is ready for
// another frame. The other buffer then, once the compositor has released
// it, first gets what it missed, and is drawn into from there on.
class Canvas {
 public:
  Canvas(Connection& connection, wl_surface* surface);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Takes a new size: what fits of the pixels stays at the top left, as X
  // keeps a window's contents, and the rest shows `background`.
  void Resize(int width, int height, TColor background);

  // Sets the pixel (x, y), which must lie inside: inline, since the Draw
  // runs it for every point.
  void Set(int x, int y, std::uint32_t pixel) {
    if (!writable_) [[unlikely]] {
      MakeWritable();
    }
    pixels_[static_cast<std::size_t>(y) * width_ + x] = pixel;
    damage_.AddPoint(x, y);
  }
  // Lays `pixel` over the pixel (x, y), which must lie inside, `alpha`
  // 255ths of it: how text's edges are drawn.
  void Blend(int x, int y, std::uint32_t pixel, int alpha);
  // Fills the part of `r` that lies inside.
  void Fill(const Bounds& r, TColor colour);

  // Shows what changed since the last time, unless the compositor has not
  // yet shown that (its frame callback is due) or nothing has.
  void Present();
  // Whether the compositor has shown all there is: nothing left to present,
  // the last frame done.
  bool Shown() const { return damage_.empty() && !frame_; }

 private:
  static const wl_callback_listener kFrameListener;

  // Waits until the compositor has released the buffer drawn into, and
  // gives it what the other holds that it does not.
  void MakeWritable();
  // Buffers the compositor still holds go once released.
  void Retire(std::unique_ptr<ShmBuffer> buffer);

  Connection& connection_;
  wl_surface* surface_;
  int width_ = 0, height_ = 0;
  std::unique_ptr<ShmBuffer> buffers_[2];
  int back_ = 0;  // the one drawn into
  std::uint32_t* pixels_ = nullptr;
  bool writable_ = true;
  // Drawn into the back buffer since it was last shown.
  Damage damage_;
  // What the last frame showed, which the back buffer lacks until it is
  // made writable.
  Damage carried_;
  wl_callback* frame_ = nullptr;
  std::vector<std::unique_ptr<ShmBuffer>> retired_;
};

}  // namespace platform::wayland
