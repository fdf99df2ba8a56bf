#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "drawn/button_look.h"
#include "platform/widget_set.h"

namespace platform::drawn {

// How an error box lays out its message above its OK button, for a font
// of these measures: as large as the message needs, its lines wrapped.
struct MessageLayout {
  std::vector<std::string> lines;
  int width = 0, height = 0;  // the client area
  Bounds message;             // where the lines are
  Bounds ok;                  // the OK button
};
MessageLayout LayOutMessage(std::string_view text,
                            const std::function<int(std::string_view)>& measure,
                            int line_height);

// Draws the lines where the layout puts them.
void PaintMessage(Surface& surface, const MessageLayout& layout);

}  // namespace platform::drawn
