/*
 * Keeps a window's pixels in two shared-memory buffers that take turns on screen. Drawing writes
 * through pixels_ and widens damage_; Present commits that buffer, moves damage_ to carried_ and
 * turns to the other one. The first drawing after that goes through MakeWritable, which waits for
 * the buffer's release and copies the carried_ rectangle over, so that both agree again. Releases
 * and frame callbacks arrive on the connection's drawing queue, which can be waited on without
 * running window events. Resize creates the buffers, so it must come before any drawing.
 */
#include "canvas.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/exception.h"

namespace platform::wayland {
namespace {

// Past this a window is no window of ours: the memory would run out first.
constexpr int kMaxSide = 8192;

// Zero and negative sides become 1, as a mapping cannot be empty. At the upper limit a buffer
// takes 8192 * 8192 * 4 = 268435456 bytes, which still fits the int a pool's size is passed in.
int Sane(int side) { return std::clamp(side, 1, kMaxSide); }

}  // namespace

const wl_buffer_listener ShmBuffer::kListener = {
    .release = [](void* data,
                  wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; },
};

ShmBuffer::ShmBuffer(const Connection& connection, int width, int height)
    : width_(width),
      height_(height),
      size_(static_cast<std::size_t>(width) * height * 4) {
  const int fd = memfd_create("sphere-window", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size_)) != 0) {
    // Saved first, since close may overwrite errno.
    const std::string why = std::strerror(errno);
    if (fd >= 0) close(fd);
    throw Exception(connection.program() +
                    ": no shared memory for a window: " + why);
  }
  void* memory =
      mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    const std::string why = std::strerror(errno);
    close(fd);
    throw Exception(connection.program() +
                    ": no shared memory for a window: " + why);
  }
  pixels_ = static_cast<std::uint32_t*>(memory);
  wl_shm_pool* pool =
      wl_shm_create_pool(connection.shm(), fd, static_cast<int>(size_));
  buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4,
                                      WL_SHM_FORMAT_XRGB8888);
  // Its release is what a long drawing waits for.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(buffer_),
                     connection.drawing_queue());
  // The buffer keeps what it needs of the pool, and the compositor its own
  // copy of the descriptor.
  wl_shm_pool_destroy(pool);
  close(fd);
  // The listener keeps this address, so the object must stay where it is: Canvas holds it by
  // pointer and moves only that.
  wl_buffer_add_listener(buffer_, &kListener, this);
}

ShmBuffer::~ShmBuffer() {
  wl_buffer_destroy(buffer_);
  munmap(pixels_, size_);
}

void Damage::Add(const Bounds& r) {
  if (r.width <= 0 || r.height <= 0) return;
  // Two opposite corners are enough to widen the rectangle. With left 2 and width 3 the columns
  // added are 2 and 4, which gives [2, 5).
  AddPoint(r.left, r.top);
  AddPoint(r.left + r.width - 1, r.top + r.height - 1);
}

const wl_callback_listener Canvas::kFrameListener = {
    .done =
        [](void* data, wl_callback* callback, std::uint32_t) {
          auto& canvas = *static_cast<Canvas*>(data);
          wl_callback_destroy(callback);
          // A callback fires once; clearing it lets Present commit again.
          canvas.frame_ = nullptr;
        },
};

Canvas::Canvas(Connection& connection, wl_surface* surface)
    : connection_(connection), surface_(surface) {}

Canvas::~Canvas() {
  // A callback still due would otherwise reach a canvas that is gone.
  if (frame_) wl_callback_destroy(frame_);
}

void Canvas::Resize(int width, int height, TColor background) {
  width = Sane(width);
  height = Sane(height);
  if (buffers_[0] && width == width_ && height == height_) return;
  // Both are allocated before any member changes, so a throw leaves the canvas as it was.
  std::unique_ptr<ShmBuffer> next[2] = {
      std::make_unique<ShmBuffer>(connection_, width, height),
      std::make_unique<ShmBuffer>(connection_, width, height)};
  std::uint32_t* to = next[0]->pixels();
  std::fill_n(to, static_cast<std::size_t>(width) * height,
              ShmPixel(background));
  if (buffers_[back_]) {
    // The back buffer lacks what was shown last until it is made writable.
    const ShmBuffer& latest = *buffers_[writable_ ? back_ : 1 - back_];
    const int rows = std::min(height, height_);
    const int columns = std::min(width, width_);
    for (int y = 0; y < rows; ++y) {
      std::copy_n(latest.pixels() + static_cast<std::size_t>(y) * width_,
                  columns, to + static_cast<std::size_t>(y) * width);
    }
  }
  for (auto& old : buffers_) Retire(std::move(old));
  buffers_[0] = std::move(next[0]);
  buffers_[1] = std::move(next[1]);
  back_ = 0;
  pixels_ = to;
  width_ = width;
  height_ = height;
  writable_ = true;
  carried_ = {};
  // The second buffer is still blank. Marking the whole window as damaged makes the next Present
  // carry all of it there.
  damage_ = {0, 0, width, height};
}

void Canvas::Retire(std::unique_ptr<ShmBuffer> buffer) {
  // A buffer that is not busy is destroyed on return, with the parameter.
  if (buffer && buffer->busy()) retired_.push_back(std::move(buffer));
}

void Canvas::Fill(const Bounds& r, TColor colour) {
  if (!writable_) MakeWritable();
  const int x0 = std::max(0, r.left), y0 = std::max(0, r.top);
  // Clipping moves the edges, not the size: left -5 and width 20 fill columns 0 to 14.
  const int x1 = std::min(width_, r.left + r.width);
  const int y1 = std::min(height_, r.top + r.height);
  if (x1 <= x0 || y1 <= y0) return;
  const std::uint32_t pixel = ShmPixel(colour);
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* row = pixels_ + static_cast<std::size_t>(y) * width_;
    std::fill(row + x0, row + x1, pixel);
  }
  damage_.Add({x0, y0, x1 - x0, y1 - y0});
}

void Canvas::Blend(int x, int y, std::uint32_t pixel, int alpha) {
  if (!writable_) MakeWritable();
  std::uint32_t& under = pixels_[static_cast<std::size_t>(y) * width_ + x];
  std::uint32_t mixed = 0;
  // Each channel is mixed by itself, and the 127 rounds to nearest: 200 over 100 at alpha 128
  // gives 38427 / 255 = 150. Alpha 0 keeps the old colour, 255 replaces it.
  for (const int shift : {0, 8, 16}) {
    const int a = static_cast<int>(under >> shift & 0xFF);
    const int b = static_cast<int>(pixel >> shift & 0xFF);
    mixed |=
        static_cast<std::uint32_t>((b * alpha + a * (255 - alpha) + 127) / 255)
        << shift;
  }
  under = mixed;
  damage_.AddPoint(x, y);
}

void Canvas::Present() {
  // While a frame is pending, damage_ just goes on growing, and a later call shows it all at once.
  if (damage_.empty() || frame_ || !writable_ || !buffers_[back_]) return;
  ShmBuffer& shown = *buffers_[back_];
  wl_surface_attach(surface_, shown.buffer(), 0, 0);
  const int w = damage_.x1 - damage_.x0, h = damage_.y1 - damage_.y0;
  if (connection_.damages_buffers()) {
    wl_surface_damage_buffer(surface_, damage_.x0, damage_.y0, w, h);
  } else {
    wl_surface_damage(surface_, damage_.x0, damage_.y0, w, h);
  }
  // The request belongs to the surface's pending state, so it has to precede the commit.
  frame_ = wl_surface_frame(surface_);
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(frame_),
                     connection_.drawing_queue());
  wl_callback_add_listener(frame_, &kFrameListener, this);
  wl_surface_commit(surface_);
  shown.Committed();
  carried_ = damage_;
  damage_ = {};
  back_ = 1 - back_;
  pixels_ = buffers_[back_]->pixels();
  writable_ = false;
  // Old buffers released by now are freed; the others wait for a later Present.
  std::erase_if(retired_, [](const auto& b) { return !b->busy(); });
}

void Canvas::MakeWritable() {
  while (buffers_[back_]->busy()) connection_.WaitForCompositor();
  const ShmBuffer& shown = *buffers_[1 - back_];
  // Copying only this rectangle suffices because the buffers agree everywhere else. An empty one,
  // as after Resize, copies nothing.
  for (int y = carried_.y0; y < carried_.y1; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width_;
    std::copy(shown.pixels() + row + carried_.x0,
              shown.pixels() + row + carried_.x1, pixels_ + row + carried_.x0);
  }
  carried_ = {};
  writable_ = true;
}

}  // namespace platform::wayland
