#pragma once

#include <X11/Xft/Xft.h>

#include <string_view>

#include "platform/x11/connection.h"

namespace platform::x11 {

// The desktop's control font, antialiased, found through fontconfig.
class UiFont {
 public:
  // Throws platform::Exception when fontconfig knows no font at all.
  explicit UiFont(const Connection& connection);
  ~UiFont();
  UiFont(const UiFont&) = delete;
  UiFont& operator=(const UiFont&) = delete;

  XftFont* get() const { return font_; }
  // The advance of a line of text, in pixels.
  int Width(std::string_view utf8) const;
  int Ascent() const { return font_->ascent; }
  int LineHeight() const { return font_->ascent + font_->descent; }

 private:
  Display* display_;
  XftFont* font_;
};

}  // namespace platform::x11
