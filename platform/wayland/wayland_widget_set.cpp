/*
 * Makes one compositor connection, one font and one screen-reader bridge, and hands the same three
 * to each form and error box, while resources are looked up among the embedded ones.
 */
#include "wayland_widget_set.h"

#include "error_box.h"
#include "platform/embedded_resources.h"
#include "posix/program_identity.h"

namespace platform::wayland {

using posix::ThisProgram;

WaylandWidgetSet::WaylandWidgetSet()
    : connection_(ThisProgram().res_name),
      font_(ThisProgram().res_name),
      atspi_host_(connection_),
      accessibility_(atspi_host_, ThisProgram().title) {}

std::optional<std::span<const std::uint8_t>> WaylandWidgetSet::ResourceData(
    std::string_view name) {
  return FindEmbeddedResource(name);
}

// Reports only whether the resource exists; its data is not used.
bool WaylandWidgetSet::LoadApplicationIcon(std::string_view name) {
  // No protocol of the compositor's takes a client's icon: it shows the
  // desktop entry's, which the app_id names.
  return FindEmbeddedResource(name).has_value();
}

std::unique_ptr<NativeForm> WaylandWidgetSet::CreateForm(FormEvents& events) {
  return std::make_unique<FormWindow>(connection_, font_, accessibility_,
                                      events);
}

// Null stays null through the cast, and ShowError then passes no parent. The form is not owned
// here, so the pointer must be replaced before that form is freed if ShowError can still run.
void WaylandWidgetSet::SetMainForm(NativeForm* form) {
  // Every native form is one of ours.
  main_form_ = static_cast<FormWindow*>(form);
}

bool WaylandWidgetSet::HandleMessage() {
  connection_.DispatchNext();
  return true;
}

std::string WaylandWidgetSet::ApplicationTitle() { return ThisProgram().title; }

void WaylandWidgetSet::ShowError(std::string_view title,
                                 std::string_view text) {
  ErrorBox box(connection_, font_, accessibility_,
               main_form_ ? &main_form_->top_level() : nullptr, title, text);
  box.Run();
}

}  // namespace platform::wayland
