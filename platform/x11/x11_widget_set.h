#pragma once

#include "atspi/bridge.h"
#include "atspi_host.h"
#include "connection.h"
#include "drawing.h"
#include "platform/widget_set.h"
#include "window_group.h"

namespace platform::x11 {

// The widget set on Xlib, with Xft for text. CreateWidgetSet makes one.
class X11WidgetSet final : public WidgetSet {
 public:
  X11WidgetSet();

  std::optional<std::span<const std::uint8_t>> ResourceData(
      std::string_view name) override;
  bool LoadApplicationIcon(std::string_view name) override;
  std::unique_ptr<NativeForm> CreateForm(FormEvents& events) override;
  // Every top-level of ours is in the group the hidden leader heads, which
  // stands for the program: none is the main one.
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
