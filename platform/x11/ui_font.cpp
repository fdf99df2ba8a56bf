#include "platform/x11/ui_font.h"

#include "platform/exception.h"
#include "platform/x11/program_identity.h"

namespace platform::x11 {
namespace {

constexpr const char* kFamily = "sans-serif";
constexpr double kPixelSize = 12;

XftFont* Open(const Connection& connection) {
  // The Render extension blends into a colormapped visual with colours of
  // its own (Xvfb's 8-bit PseudoColor shows boxes, not letters): there,
  // whole-pixel glyphs go through the core protocol in our own colour cells.
  const Bool blend = connection.visual()->c_class == TrueColor;
  XftFont* font = XftFontOpen(
      connection.display(), connection.screen(), XFT_FAMILY, XftTypeString,
      kFamily, XFT_PIXEL_SIZE, XftTypeDouble, kPixelSize, XFT_ANTIALIAS,
      XftTypeBool, blend, XFT_RENDER, XftTypeBool, blend, nullptr);
  if (!font) {
    throw Exception(ThisProgram().res_name + ": fontconfig has no font for " +
                    kFamily);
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
