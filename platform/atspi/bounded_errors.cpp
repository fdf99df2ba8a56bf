#include "atspi/bounded_errors.h"

#include <string>
#include <string_view>

#include "atspi/inbound_messages.h"

namespace platform::atspi {
namespace {

// Longer than any path of ours, and D-Bus's limit on the names of
// interfaces and members.
constexpr std::size_t kLongest = 255;
// How much of it an error quotes.
constexpr std::size_t kQuoted = 64;

// Its start, cut between characters.
std::string Quoted(std::string_view text) {
  if (text.size() <= kQuoted) return std::string(text);
  std::size_t cut = kQuoted;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) {
    --cut;
  }
  return std::string(text.substr(0, cut)) + "...";
}

int ReplyError(sd_bus_message* call, const char* name,
               const std::string& message) {
  sd_bus_reply_method_errorf(call, name, "%s", message.c_str());
  return 1;  // answered: nothing else handles it
}

// A Properties call about an interface or property no object has.
int BoundProperties(sd_bus_message* call) {
  const char* interface = nullptr;
  const char* property = "";
  const bool all = sd_bus_message_is_method_call(
      call, "org.freedesktop.DBus.Properties", "GetAll");
  if (sd_bus_message_read(call, "s", &interface) < 0 ||
      (!all && sd_bus_message_read(call, "s", &property) < 0)) {
    sd_bus_message_rewind(call, true);
    return 0;  // the handler says what is wrong with the arguments
  }
  sd_bus_message_rewind(call, true);
  const std::string_view i = interface, p = property;
  if (i.size() <= kLongest && p.size() <= kLongest) return 0;
  if (all) {
    return ReplyError(call, SD_BUS_ERROR_UNKNOWN_INTERFACE,
                      "Unknown interface '" + Quoted(i) + "'.");
  }
  return ReplyError(
      call, SD_BUS_ERROR_UNKNOWN_PROPERTY,
      "Unknown interface " + Quoted(i) + " or property " + Quoted(p) + ".");
}

int Filter(sd_bus_message* message, void*, sd_bus_error*) {
  if (!sd_bus_message_is_method_call(message, nullptr, nullptr)) return 0;
  const char* path = sd_bus_message_get_path(message);
  if (path && path == InboundMessages::kOverlongPath) {
    return ReplyError(message, SD_BUS_ERROR_UNKNOWN_OBJECT,
                      "Unknown object: its path is longer than 65536 bytes.");
  }
  if (path && std::string_view(path).size() > kLongest) {
    return ReplyError(message, SD_BUS_ERROR_UNKNOWN_OBJECT,
                      "Unknown object '" + Quoted(path) + "'.");
  }
  if (sd_bus_message_is_method_call(message, "org.freedesktop.DBus.Properties",
                                    nullptr)) {
    return BoundProperties(message);
  }
  return 0;
}

}  // namespace

void BoundErrors(sd_bus* bus) {
  sd_bus_add_filter(bus, nullptr, Filter, nullptr);
}

}  // namespace platform::atspi
