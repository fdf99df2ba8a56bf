#pragma once

#include "atspi/bridge.h"
#include "atspi/host.h"
#include "connection.h"
#include "form_window.h"
#include "platform/widget_set.h"
#include "text.h"

namespace platform::wayland {

// What the screen-reader bridge asks of Wayland: no address of the
// accessibility bus (the bridge asks the session bus), and the bus served
// by the connection's event loop.
class AtspiHost final : public atspi::Host {
 public:
  explicit AtspiHost(Connection& connection) : connection_(connection) {}
  std::string PublishedBusAddress() override { return {}; }
  void Serve(atspi::BusSource* bus) override { connection_.SetLoopSource(bus); }

 private:
  Connection& connection_;
};

// The widget set on libwayland-client.
//
// What it implements:
// - forms: top-level windows framed by libdecor (the compositor's
//   decorations where it offers them, drawn ones elsewhere), app_id the
//   executable's name, so that the desktop shows the desktop entry's icon;
// - buttons it draws itself (drawn/) on their window's canvas, keys read
//   through xkbcommon and routed by the top-level's keyboard focus;
// - pixels: one write each into the window's wl_shm buffer, shown once a
//   frame while a Draw runs (Canvas);
// - text through fontconfig and FreeType, the font X11's asks for;
// - resources from what the executable carries, the error box a second
//   top-level, modal, above the main form;
// - screen readers through the AT-SPI bridge (atspi/), on the session
//   bus's accessibility bus, extents window-relative;
// - a lost compositor, or a protocol error, ends the program through
//   EndOnDesktopFailure.
// What Wayland gives a client no say in, and so it leaves out: a window's
// place on the screen (the stored position is the compositor's to
// choose), its icon (the compositor takes the desktop entry's), raising a
// window or giving it the keyboard, and minimised or not. HandleMessage
// never returns false: a compositor that goes ends the program.
class WaylandWidgetSet final : public WidgetSet {
 public:
  // Throws NoCompositor when none answers, platform::Exception for the
  // rest.
  WaylandWidgetSet();

  std::optional<std::span<const std::uint8_t>> ResourceData(
      std::string_view name) override;
  bool LoadApplicationIcon(std::string_view name) override;
  std::unique_ptr<NativeForm> CreateForm(FormEvents& events) override;
  // The error box goes above it.
  void SetMainForm(NativeForm* form) override;
  bool HandleMessage() override;
  std::string ApplicationTitle() override;
  void ShowError(std::string_view title, std::string_view text) override;

 private:
  // In the order they are made; they go in reverse, the connection last.
  Connection connection_;
  Font font_;
  AtspiHost atspi_host_;
  atspi::Bridge accessibility_;
  FormWindow* main_form_ = nullptr;
};

}  // namespace platform::wayland
