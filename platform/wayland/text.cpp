/*
 * Finds the interface font through fontconfig, renders its characters with FreeType and blends
 * them onto a canvas. The constructor settles the file, size and rendering flags; GlyphOf then
 * renders a character the first time it is needed and keeps the result. Width and Draw decode the
 * text alike and move on by the same whole-pixel advances, so a measured width fits what is drawn.
 * Characters are placed one by one, without kerning.
 */
#include "text.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

#include "drawn/ui_font.h"
#include "platform/exception.h"

namespace platform::wayland {
namespace {

using drawn::kUiFontFamily;
using drawn::kUiFontPixelSize;

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The font as Xft finds it: the family and size asked for, the user's and
// the system's configuration applied, then fontconfig's defaults.
Pattern MatchUiFont() {
  Pattern asked(FcPatternCreate());
  if (!asked) return nullptr;
  FcPatternAddString(asked.get(), FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(kUiFontFamily));
  FcPatternAddDouble(asked.get(), FC_PIXEL_SIZE, kUiFontPixelSize);
  // The configuration goes first, because the defaults fill in only what is still unset.
  FcConfigSubstitute(nullptr, asked.get(), FcMatchPattern);
  FcDefaultSubstitute(asked.get());
  FcResult result = FcResultNoMatch;
  // The match is a new pattern that the caller owns; null when nothing was found.
  return Pattern(FcFontMatch(nullptr, asked.get(), &result));
}

// Gives `otherwise` when the pattern lacks the property or holds another type there.
bool BoolOf(const FcPattern* pattern, const char* object, bool otherwise) {
  FcBool value = FcFalse;
  return FcPatternGetBool(pattern, object, 0, &value) == FcResultMatch
             ? value != FcFalse
             : otherwise;
}

// Decodes the character that starts at `at`, and moves past it.
char32_t Decode(std::string_view utf8, std::size_t& at) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(utf8[i]);
  };
  const unsigned char lead = byte(at++);
  if (lead < 0x80) return lead;
  // The lead byte tells how many bytes follow. 0x80 to 0xC1 cannot start a character: they are
  // continuation bytes or leads of overlong pairs.
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
  if (more < 0 || lead > 0xF4) return kReplacement;
  // Keeps the lead's payload bits. For C3 A9, one byte follows, 0xC3 & 0x1F is 3, and 3 << 6 |
  // 0x29 gives U+00E9.
  char32_t value = lead & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    // The offending byte is not consumed, so it is decoded next: E2 41 gives the replacement and
    // then `A`.
    if (at >= utf8.size() || (byte(at) & 0xC0) != 0x80) return kReplacement;
    value = value << 6 | (byte(at++) & 0x3F);
  }
  // Overlong forms, surrogates and what lies past Unicode.
  const char32_t least[] = {0, 0x80, 0x800, 0x10000};
  // E0 80 80 gives 0, less than the 0x800 that three bytes need, and ED A0 80 gives the surrogate
  // 0xD800; both are replaced.
  if (value < least[more] || (value >= 0xD800 && value < 0xE000) ||
      value > 0x10FFFF) {
    return kReplacement;
  }
  return value;
}

}  // namespace

std::vector<char32_t> CodePoints(std::string_view utf8) {
  std::vector<char32_t> characters;
  for (std::size_t at = 0; at < utf8.size();) {
    // Decode takes at least one byte, even from bad input, so the loop ends.
    characters.push_back(Decode(utf8, at));
  }
  return characters;
}

Font::Font(std::string_view program) {
  const Pattern match = MatchUiFont();
  // Points into the pattern, which therefore has to outlive its use here.
  FcChar8* file = nullptr;
  int index = 0;
  if (!match ||
      FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    throw Exception(std::string(program) + ": fontconfig has no font for " +
                    kUiFontFamily);
  }
  // Picks the face within a collection file; without the property it stays 0, the first.
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  double pixel_size = kUiFontPixelSize;
  FcPatternGetDouble(match.get(), FC_PIXEL_SIZE, 0, &pixel_size);
  const std::string path = reinterpret_cast<const char*>(file);
  // The steps run in order and stop at the first failure. The size is rounded to whole pixels:
  // 12.5 gives 13.
  if (FT_Init_FreeType(&library_) != 0 ||
      FT_New_Face(library_, path.c_str(), index, &face_) != 0 ||
      FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixel_size + 0.5)) !=
          0) {
    // A constructor that throws runs no destructor, so the library is freed here, and a face
    // already opened goes with it.
    if (library_) FT_Done_FreeType(library_);
    throw Exception(std::string(program) + ": FreeType cannot read " + path);
  }
  // Rendered as Xft renders for fontconfig's settings.
  const bool antialias = BoolOf(match.get(), FC_ANTIALIAS, true);
  int hint_style = FC_HINT_SLIGHT;
  FcPatternGetInteger(match.get(), FC_HINT_STYLE, 0, &hint_style);
  // Hinting switched off outranks the rest. Stronger styles with antialiasing add no flag and get
  // FreeType's normal hinting.
  if (!BoolOf(match.get(), FC_HINTING, true) || hint_style == FC_HINT_NONE) {
    load_flags_ |= FT_LOAD_NO_HINTING;
  } else if (!antialias) {
    load_flags_ |= FT_LOAD_TARGET_MONO;
  } else if (hint_style == FC_HINT_SLIGHT) {
    load_flags_ |= FT_LOAD_TARGET_LIGHT;
  }
  if (BoolOf(match.get(), FC_AUTOHINT, false)) {
    load_flags_ |= FT_LOAD_FORCE_AUTOHINT;
  }
  if (!BoolOf(match.get(), FC_EMBEDDED_BITMAP, true)) {
    load_flags_ |= FT_LOAD_NO_BITMAP;
  }
  render_mode_ = antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
  // FreeType measures in 1/64 pixel, and both values round up so that no row is cut: 705 gives 12.
  // The descender is negative below the baseline, hence the sign.
  ascent_ = static_cast<int>((face_->size->metrics.ascender + 63) >> 6);
  descent_ = static_cast<int>((-face_->size->metrics.descender + 63) >> 6);
}

Font::~Font() {
  // The face belongs to the library and must go before it.
  FT_Done_Face(face_);
  FT_Done_FreeType(library_);
}

const Font::Glyph& Font::GlyphOf(char32_t character) const {
  const auto known = glyphs_.find(character);
  if (known != glyphs_.end()) return known->second;
  // The entry is made before loading, so a character that fails stays as an empty glyph and is not
  // tried again.
  Glyph& glyph = glyphs_[character];
  const FT_UInt index = FT_Get_Char_Index(face_, character);
  if (FT_Load_Glyph(face_, index, load_flags_) != 0 ||
      FT_Render_Glyph(face_->glyph, render_mode_) != 0) {
    return glyph;  // nothing to show, and no advance
  }
  // FreeType reuses this slot for the next glyph, so everything needed is copied out.
  const FT_GlyphSlot slot = face_->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  // Rounds to the nearest pixel: 470/64 gives 7.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
  for (int y = 0; y < glyph.rows; ++y) {
    // Rows may be padded, so they are stepped by pitch, not by width.
    const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
    for (int x = 0; x < glyph.width; ++x) {
      const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
      // A mono bitmap packs eight pixels a byte, the leftmost in the highest bit: x = 10 is bit 5
      // of byte 1. A set bit becomes full coverage, 255.
      const int value = mono ? (row[x / 8] >> (7 - x % 8) & 1) * 255 : row[x];
      glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x] =
          static_cast<std::uint8_t>(value);
    }
  }
  return glyph;
}

int Font::Width(std::string_view utf8) const {
  int width = 0;
  for (const char32_t character : CodePoints(utf8)) {
    // Adds up advances, not inked pixels, so an overhang of the last character is not counted.
    width += GlyphOf(character).advance;
  }
  return width;
}

void Font::Draw(Canvas& canvas, const Bounds& clip, int x, int baseline,
                std::string_view utf8, TColor colour) const {
  const std::uint32_t ink = ShmPixel(colour);
  // Pixels must lie both in the clip and on the canvas; the right and bottom limits are tested in
  // the loops.
  const int x0 = std::max(clip.left, 0), y0 = std::max(clip.top, 0);
  int pen = x;
  for (const char32_t character : CodePoints(utf8)) {
    const Glyph& glyph = GlyphOf(character);
    for (int row = 0; row < glyph.rows; ++row) {
      // `top` is the height of the bitmap's first row above the baseline: with baseline 20 and top
      // 9, row 0 lands on y = 11.
      const int y = baseline - glyph.top + row;
      if (y < y0 || y >= clip.top + clip.height || y >= canvas.height()) {
        continue;
      }
      for (int column = 0; column < glyph.width; ++column) {
        const int at = pen + glyph.left + column;
        const int alpha =
            glyph
                .coverage[static_cast<std::size_t>(row) * glyph.width + column];
        if (alpha == 0 || at < x0 || at >= clip.left + clip.width ||
            at >= canvas.width()) {
          continue;
        }
        canvas.Blend(at, y, ink, alpha);
      }
    }
    // Moves on even when the glyph was clipped away, so the characters after it keep their places.
    pen += glyph.advance;
  }
}

}  // namespace platform::wayland
