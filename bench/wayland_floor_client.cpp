// The Wayland floor as a program of its own, a client of the compositor
// WAYLAND_DISPLAY names: a window of the form's size, framed by libdecor
// as the program's is, and the Draw's 349,046 writes worked out
// beforehand. Each write is one store into the window's pixels, in the
// widget set's own Canvas (two wl_shm buffers, what the compositor holds
// never written), and every 4096 writes the compositor's events are read
// and a frame shown if it is ready for one, as the program does: what any
// Wayland client that writes each pixel at once into the memory it shares
// with the compositor must spend.
//
//   wayland_floor_client
//     draws twice, callgrind's counts zeroed before each and written out
//     once its last frame is shown, when it runs under callgrind;
//   wayland_floor_client --serve FD
//     draws for each 'f' read from the socket FD, and answers 'k' once its
//     last frame is shown; it ends at the socket's end.

#include <libdecor.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <vector>

#include "e2e/harness/picture.h"
#include "floor.h"
#include "wayland/canvas.h"
#include "wayland/connection.h"

namespace {

using platform::wayland::Canvas;
using platform::wayland::Connection;
using platform::wayland::WindowEvent;

// The form's client area.
constexpr int kWidth = 650, kHeight = 516;
// As the program's pixels read the compositor's events.
constexpr unsigned kReadEvery = 4096;

class FloorWindow final : private platform::wayland::EventTarget {
 public:
  explicit FloorWindow(Connection& connection)
      : connection_(connection),
        surface_(wl_compositor_create_surface(connection.compositor())),
        canvas_(connection, surface_) {
    static libdecor_frame_interface frame_interface = [] {
      libdecor_frame_interface interface {};
      interface.configure = [](libdecor_frame* frame,
                               libdecor_configuration* configuration,
                               void* data) {
        auto& self = *static_cast<FloorWindow*>(data);
        libdecor_state* state = libdecor_state_new(kWidth, kHeight);
        libdecor_frame_commit(frame, state, configuration);
        libdecor_state_free(state);
        self.canvas_.Resize(kWidth, kHeight,
                            platform::RGBToColor(240, 240, 240));
        self.connection_.Post(self.surface_,
                              {.kind = WindowEvent::Kind::kPaint});
      };
      interface.close = [](libdecor_frame*, void*) {};
      interface.commit = [](libdecor_frame*, void* data) {
        wl_surface_commit(static_cast<FloorWindow*>(data)->surface_);
      };
      interface.dismiss_popup = [](libdecor_frame*, const char*, void*) {};
      return interface;
    }();
    connection_.Add(surface_, *this);
    frame_ = libdecor_decorate(connection.decorations(), surface_,
                               &frame_interface, this);
    libdecor_frame_set_title(frame_, "Floor");
    libdecor_frame_map(frame_);
    while (!configured_) connection_.DispatchNext();
    ShowAll();
  }
  ~FloorWindow() {
    connection_.Remove(surface_);
    libdecor_frame_unref(frame_);
    wl_surface_destroy(surface_);
  }

  void Draw(const std::vector<bench::Write>& writes) {
    unsigned written = 0;
    for (const bench::Write& w : writes) {
      canvas_.Set(w.x, w.y, platform::wayland::ShmPixel(w.colour));
      if (++written % kReadEvery == 0) connection_.ReadWithoutWaiting();
    }
    ShowAll();
  }

 private:
  void OnEvent(const WindowEvent& event) override {
    if (event.kind == WindowEvent::Kind::kPaint) configured_ = true;
  }
  void ShowDrawn() override { canvas_.Present(); }
  // Returns once the compositor has shown all there is.
  void ShowAll() {
    for (;;) {
      connection_.ReadWithoutWaiting();
      if (canvas_.Shown()) return;
      connection_.WaitForCompositor();
    }
  }

  Connection& connection_;
  wl_surface* surface_;
  Canvas canvas_;
  libdecor_frame* frame_ = nullptr;
  bool configured_ = false;
};

void Serve(int fd, FloorWindow& window,
           const std::vector<bench::Write>& writes) {
  char asked;
  while (read(fd, &asked, 1) == 1) {
    if (asked != 'f') throw std::runtime_error("unknown request");
    window.Draw(writes);
    const char done = 'k';
    if (write(fd, &done, 1) != 1) throw std::runtime_error("no answer sent");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool serve = argc == 3 && std::strcmp(argv[1], "--serve") == 0;
  if (argc != 1 && !serve) {
    std::fprintf(stderr, "usage: wayland_floor_client [--serve FD]\n");
    return EXIT_FAILURE;
  }
  try {
    Connection connection("wayland_floor_client");
    FloorWindow window(connection);
    const std::vector<bench::Write> writes = bench::DrawWrites();
    if (serve) {
      Serve(std::atoi(argv[2]), window, writes);
      return EXIT_SUCCESS;
    }
    for (int run = 0; run < 2; ++run) {
      CALLGRIND_ZERO_STATS;
      window.Draw(writes);
      CALLGRIND_DUMP_STATS;
    }
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "wayland_floor_client: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
