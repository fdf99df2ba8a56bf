#pragma once

#include <X11/Xlib.h>

#include "platform/widget_set.h"
#include "platform/x11/colour_map.h"
#include "platform/x11/connection.h"
#include "platform/x11/context.h"
#include "platform/x11/dispatcher.h"
#include "platform/x11/painter.h"
#include "platform/x11/pen_cache.h"
#include "platform/x11/window_group.h"

namespace platform::x11 {

// The widget set on Xlib, with Xft for text. CreateWidgetSet makes one.
class X11WidgetSet final : public WidgetSet {
 public:
  X11WidgetSet();

  std::optional<std::span<const std::uint8_t>> FindResource(
      std::string_view name) override;
  bool LoadApplicationIcon(std::string_view name) override;
  std::unique_ptr<NativeForm> CreateForm(FormEvents& events) override;
  void HandleMessage() override;
  void ShowError(std::string_view title, std::string_view text) override;

  // For measurements that must wait until the server has drawn it all.
  Display* display() const { return connection_.display(); }

 private:
  // In the order they are made; they go in reverse, the connection last.
  Connection connection_;
  Dispatcher dispatcher_;
  ColourMap colours_;
  PenCache pens_;
  Painter painter_;
  WindowGroup group_;
  Context context_;
};

}  // namespace platform::x11
