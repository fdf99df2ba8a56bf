#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "canvas.h"
#include "platform/colour.h"
#include "platform/widget_set.h"

namespace platform::wayland {

// The desktop's control font, the one fontconfig gives the X11 widget set
// too, its glyphs rendered by FreeType as fontconfig says (antialiasing,
// hinting) and kept once rendered.
class Font {
 public:
  // Throws platform::Exception, starting with `program`, when fontconfig
  // knows no font or FreeType cannot read the one it names.
  explicit Font(std::string_view program);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The advance of a line of text, in pixels.
  int Width(std::string_view utf8) const;
  int Ascent() const { return ascent_; }
  int LineHeight() const { return ascent_ + descent_; }
  // One line of text on the canvas, its baseline at `baseline`, drawn only
  // inside `clip`.
  void Draw(Canvas& canvas, const Bounds& clip, int x, int baseline,
            std::string_view utf8, TColor colour) const;

 private:
  struct Glyph {
    int left = 0, top = 0;  // from the pen, up from the baseline
    int width = 0, rows = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;  // 0 to 255, row by row
  };
  const Glyph& GlyphOf(char32_t character) const;

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  FT_Int32 load_flags_ = FT_LOAD_DEFAULT;
  FT_Render_Mode render_mode_ = FT_RENDER_MODE_NORMAL;
  int ascent_ = 0, descent_ = 0;
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
};

// The code points of UTF-8 text; what is not UTF-8 comes as U+FFFD.
std::vector<char32_t> CodePoints(std::string_view utf8);

}  // namespace platform::wayland
