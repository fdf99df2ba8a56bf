/*
 * Sizes an error box from its wrapped message, then draws that message line by line. The layout is
 * computed first and handed to the painting, whose surface should use the font that was measured,
 * since both derive the line spacing from its height.
 */
#include "drawn/message_layout.h"

#include <algorithm>

#include "drawn/wrap_text.h"

namespace platform::drawn {
namespace {

constexpr int kMargin = 16;
constexpr int kTextWidth = 360;  // where the message wraps
constexpr int kMinWidth = 240;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kLeading = 3;  // between lines, beyond the font's height
constexpr TColor kTextColour = RGBToColor(0, 0, 0);

}  // namespace

MessageLayout LayOutMessage(std::string_view text,
                            const std::function<int(std::string_view)>& measure,
                            int line_height) {
  MessageLayout layout;
  layout.lines = WrapText(text, kTextWidth, measure);
  int text_width = 0;
  for (const std::string& line : layout.lines) {
    text_width = std::max(text_width, measure(line));
  }
  const int spacing = line_height + kLeading;
  const int lines_height = static_cast<int>(layout.lines.size()) * spacing;
  // A 100-pixel text gives 132, so the minimum of 240 holds; a 360-pixel one gives 392.
  layout.width = std::max(kMinWidth, text_width + 2 * kMargin);
  // Two lines at a line height of 15 take 36, so the height is 110 and the button's top 68, one
  // margin below the message.
  layout.height = kMargin + lines_height + kMargin + kButtonHeight + kMargin;
  layout.message = {kMargin, kMargin, layout.width - 2 * kMargin, lines_height};
  layout.ok = {layout.width - kMargin - kButtonWidth,
               layout.height - kMargin - kButtonHeight, kButtonWidth,
               kButtonHeight};
  return layout;
}

void PaintMessage(Surface& surface, const MessageLayout& layout) {
  const int spacing = surface.LineHeight() + kLeading;
  int baseline = layout.message.top + surface.Ascent();
  for (const std::string& line : layout.lines) {
    surface.DrawText(layout.message.left, baseline, line, kTextColour);
    baseline += spacing;
  }
}

}  // namespace platform::drawn
