#include "platform/x11/ui_font.h"

#include "platform/exception.h"
#include "platform/x11/program_identity.h"

namespace platform::x11 {
namespace {

constexpr const char* kPattern = "sans-serif:pixelsize=12:antialias=true";

XftFont* Open(const Connection& connection) {
  XftFont* font =
      XftFontOpenName(connection.display(), connection.screen(), kPattern);
  if (!font) {
    throw Exception(ThisProgram().res_name + ": fontconfig has no font for \"" +
                    kPattern + "\"");
  }
  return font;
}

}  // namespace

UiFont::UiFont(const Connection& connection)
    : display_(connection.display()), font_(Open(connection)) {}

UiFont::~UiFont() { XftFontClose(display_, font_); }

int UiFont::Width(std::string_view utf8) const {
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display_, font_,
                     reinterpret_cast<const FcChar8*>(utf8.data()),
                     static_cast<int>(utf8.size()), &extents);
  return extents.xOff;
}

}  // namespace platform::x11
