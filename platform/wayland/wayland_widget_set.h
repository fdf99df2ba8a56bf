#pragma once

#include "connection.h"
#include "form_window.h"
#include "platform/widget_set.h"
#include "text.h"

namespace platform::wayland {

// The widget set on libwayland-client, with libdecor for the windows'
// frames, xkbcommon for the keys and FreeType for text.
//
// What Wayland gives a client no say in, and so this does not do: a
// window's place on the screen (the stored position is the compositor's to
// choose), the window's icon (the compositor takes the desktop entry's, by
// the app_id), and knowing when another client covers the window (the
// compositor keeps what it shows). HandleMessage never returns false: a
// compositor that goes ends the program through EndOnDesktopFailure.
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
  FormWindow* main_form_ = nullptr;
};

}  // namespace platform::wayland
