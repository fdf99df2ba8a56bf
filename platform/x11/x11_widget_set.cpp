/*
 * Answers the program's widget-set calls on X11, mostly by passing them to members built on one
 * shared Connection. Forms and error boxes get the same connection, painter, window group and
 * accessibility bridge, and the icon is set once on the group. HandleMessage dispatches once a
 * call, so its caller supplies the loop.
 */
#include "x11_widget_set.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "error_box.h"
#include "form_window.h"
#include "icon.h"
#include "platform/embedded_resources.h"
#include "platform/exception.h"
#include "posix/program_identity.h"

namespace platform::x11 {

X11WidgetSet::X11WidgetSet()
    : connection_(posix::ThisProgram().res_name),
      painter_(connection_),
      group_(connection_),
      atspi_host_(connection_),
      accessibility_(atspi_host_, posix::ThisProgram().title) {}

std::optional<std::span<const std::uint8_t>> X11WidgetSet::ResourceData(
    std::string_view name) {
  return FindEmbeddedResource(name);
}

// Each embedded resource of this name adds one image. With none, the result is false and the group
// keeps the icon it had; one that cannot be read throws before SetIcon is reached, so a partial
// set is never installed.
bool X11WidgetSet::LoadApplicationIcon(std::string_view name) {
  // The executable carries the icon as one image per size, in the form
  // _NET_WM_ICON takes, made from the PNGs at build time.
  std::vector<drawn::IconImage> images;
  for (const EmbeddedResource& resource : EmbeddedResources()) {
    if (resource.name != name) continue;
    try {
      images.push_back(drawn::ReadIconImage(resource.data));
    } catch (const std::runtime_error& error) {
      throw Exception("icon resource " + std::string(name) + ": " +
                      error.what());
    }
  }
  if (images.empty()) return false;
  group_.SetIcon(
      IconsThatFit(IconProperty(images), MaxPropertyItems(connection_)),
      MakeIconPixmaps(connection_, images));
  return true;
}

std::unique_ptr<NativeForm> X11WidgetSet::CreateForm(FormEvents& events) {
  return std::make_unique<FormWindow>(connection_, painter_, group_,
                                      accessibility_, events);
}

bool X11WidgetSet::HandleMessage() {
  // A lost connection ends the process in its handler: no false here.
  connection_.DispatchNext();
  return true;
}

std::string X11WidgetSet::ApplicationTitle() {
  return posix::ThisProgram().title;
}

void X11WidgetSet::ShowError(std::string_view title, std::string_view text) {
  // The box lives only for this call: it is gone once Run returns.
  ErrorBox box(connection_, painter_, group_, accessibility_, title, text);
  box.Run();
}

}  // namespace platform::x11
