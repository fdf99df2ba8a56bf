/*
 * Converts text to CR LF line ends, and checks text for them or for a given line.
 */
#include "package/text_lines.h"

#include <sstream>

namespace package_test {

std::string WithWindowsLineEnds(const std::string& text) {
  std::string converted;
  for (const char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

// Numbers count from 1, and a last line without a line feed is listed too: "a\r\nb\nc" gives 2 and
// 3.
std::vector<int> LinesWithoutCrLf(const std::string& text) {
  std::vector<int> lines;
  int number = 1;
  for (std::size_t start = 0; start < text.size(); ++number) {
    const std::size_t end = text.find('\n', start);
    // With end == start the line is empty, and end - 1 would lie outside it.
    if (end == std::string::npos || end == start || text[end - 1] != '\r') {
      lines.push_back(number);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  for (std::string read; std::getline(in, read);) {
    if (read.ends_with('\r')) read.pop_back();
    if (read == line) return true;
  }
  return false;
}

}  // namespace package_test
