#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::drawn {

// Breaks UTF-8 text into lines at most `width` wide, as `measure` counts
// width: at every newline, else between words; a word too wide for a line
// of its own is broken between characters. The words of a line are joined
// by single spaces.
std::vector<std::string> WrapText(
    std::string_view text, int width,
    const std::function<int(std::string_view)>& measure);

}  // namespace platform::drawn
