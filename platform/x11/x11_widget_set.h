#pragma once

#include "atspi/bridge.h"
#include "atspi_host.h"
#include "connection.h"
#include "drawing.h"
#include "platform/widget_set.h"
#include "window_group.h"

namespace platform::x11 {

// The widget set on Xlib, with Xft for text.
//
// What it implements:
// - forms: top-level windows in one window group, which a hidden leader
//   heads for the window manager and the session (names, icon, protocols);
// - buttons it draws itself (drawn/), each in a child window, their keys
//   routed by the top-level's keyboard focus;
// - pixels: XDrawPoint, one GC a colour, on every visual class
//   (ColourMap);
// - resources and the icon from what the executable carries, the error box
//   a modal window of its own;
// - screen readers through the AT-SPI bridge (atspi/): AtspiHost and each
//   TopLevel give it what only X11 knows;
// - a lost server, or a request it refuses, ends the program through
//   EndOnDesktopFailure.
// What it leaves out: SetMainForm does nothing (the group's leader stands
// for the program, not one form), and HandleMessage never returns false
// (a session that ends takes the server with it, which ends us in the
// connection's handler).
class X11WidgetSet final : public WidgetSet {
 public:
  X11WidgetSet();

  std::optional<std::span<const std::uint8_t>> ResourceData(
      std::string_view name) override;
  bool LoadApplicationIcon(std::string_view name) override;
  std::unique_ptr<NativeForm> CreateForm(FormEvents& events) override;
  void SetMainForm(NativeForm*) override {}
  bool HandleMessage() override;
  std::string ApplicationTitle() override;
  void ShowError(std::string_view title, std::string_view text) override;

 private:
  // In the order they are made; they go in reverse, the connection last.
  Connection connection_;
  Painter painter_;
  WindowGroup group_;
  AtspiHost atspi_host_;
  atspi::Bridge accessibility_;
};

}  // namespace platform::x11
