#include "atspi_host.h"

#include <X11/Xutil.h>

namespace platform::x11 {
namespace {

void AppendUtf8(std::string& text, unsigned long c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xc0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xe0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    text += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    text += static_cast<char>(0xf0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    text += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// Keysyms 0x01000000 and up are Unicode characters.
constexpr unsigned long kUnicodeKeysym = 0x01000000;
constexpr unsigned long kLastUnicodeKeysym = 0x0110ffff;

}  // namespace

atspi::KeyEvent KeyEventOf(const XKeyEvent& event) {
  XKeyEvent key = event;
  char latin1[16];
  KeySym keysym = NoSymbol;
  const int length =
      XLookupString(&key, latin1, sizeof latin1, &keysym, nullptr);
  // XLookupString types ISO 8859-1, and nothing for the characters beyond
  // it, which their keysyms give.
  std::string text;
  for (int i = 0; i < length; ++i) {
    AppendUtf8(text, static_cast<unsigned char>(latin1[i]));
  }
  if (length == 0 && keysym >= kUnicodeKeysym && keysym <= kLastUnicodeKeysym) {
    AppendUtf8(text, keysym - kUnicodeKeysym);
  }
  const char* name = XKeysymToString(keysym);
  return {event.type == KeyPress,
          static_cast<std::uint32_t>(keysym),
          static_cast<std::uint16_t>(event.keycode),
          static_cast<std::uint16_t>(event.state),
          static_cast<std::uint32_t>(event.time),
          std::move(text),
          name ? name : ""};
}

std::string AtspiHost::PublishedBusAddress() {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(connection_.display(), connection_.root(),
                     connection_.atoms().at_spi_bus, 0, 4096, False,
                     AnyPropertyType, &type, &format, &count, &after, &data);
  std::string address;
  if (data && format == 8) {
    address.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data) XFree(data);
  return address;
}

void AtspiHost::Serve(atspi::BusSource* bus) {
  bus_ = bus;
  connection_.SetLoopSource(bus);
  if (!bus) {
    connection_.Remove(connection_.root());
    return;
  }
  connection_.Add(connection_.root(), connection_.root(), *this);
  connection_.SelectRootEvents(PropertyChangeMask);
}

void AtspiHost::OnEvent(const XEvent& event) {
  if (bus_ && event.type == PropertyNotify &&
      event.xproperty.atom == connection_.atoms().at_spi_bus &&
      event.xproperty.state == PropertyNewValue) {
    bus_->PublishedAddressChanged();
  }
}

}  // namespace platform::x11
