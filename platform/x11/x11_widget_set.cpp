#include "platform/x11/x11_widget_set.h"

#include "platform/embedded_resources.h"
#include "platform/exception.h"
#include "platform/x11/error_box.h"
#include "platform/x11/form_window.h"
#include "platform/x11/icon_file.h"
#include "platform/x11/icon_property.h"

namespace platform {

std::unique_ptr<WidgetSet> CreateWidgetSet() {
  return std::make_unique<x11::X11WidgetSet>();
}

namespace x11 {

X11WidgetSet::X11WidgetSet()
    : dispatcher_(connection_),
      colours_(connection_),
      pens_(connection_, colours_),
      painter_(connection_, colours_),
      group_(connection_),
      context_{connection_, dispatcher_, pens_, painter_, group_} {}

std::optional<std::span<const std::uint8_t>> X11WidgetSet::FindResource(
    std::string_view name) {
  return FindEmbeddedResource(name);
}

bool X11WidgetSet::LoadApplicationIcon(std::string_view name) {
  const auto file = FindEmbeddedResource(name);
  if (!file) return false;
  try {
    group_.SetIcon(IconProperty(ReadIconFile(*file)));
  } catch (const std::runtime_error& error) {
    throw Exception("icon resource " + std::string(name) + ": " + error.what());
  }
  return true;
}

std::unique_ptr<NativeForm> X11WidgetSet::CreateForm(FormEvents& events) {
  return std::make_unique<FormWindow>(context_, events);
}

void X11WidgetSet::HandleMessage() {
  // XNextEvent sends what is queued before it waits.
  XEvent event;
  XNextEvent(connection_.display(), &event);
  dispatcher_.Dispatch(event);
}

void X11WidgetSet::ShowError(std::string_view title, std::string_view text) {
  ErrorBox box(context_, title, text);
  box.Run();
}

}  // namespace x11
}  // namespace platform
