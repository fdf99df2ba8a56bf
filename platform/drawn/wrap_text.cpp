/*
 * Fills lines greedily. WrapText cuts the text into paragraphs at newlines, and WrapParagraph adds
 * words to an open line while the joined text still measures within the width, falling back to
 * FittingHead for a word too wide for a whole line.
 */
#include "drawn/wrap_text.h"

#include <algorithm>

namespace platform::drawn {
namespace {

bool StartsCharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The longest head of `word` that fits, but at least one character.
std::size_t FittingHead(std::string_view word, int width,
                        const std::function<int(std::string_view)>& measure) {
  std::size_t fit = 0;
  for (std::size_t end = 1; end <= word.size(); ++end) {
    if (end < word.size() && !StartsCharacter(word[end])) continue;
    // The first character is taken unmeasured, so the caller's loop moves on even when nothing
    // fits.
    if (fit > 0 && measure(word.substr(0, end)) > width) break;
    fit = end;
  }
  return fit;
}

void WrapParagraph(std::string_view paragraph, int width,
                   const std::function<int(std::string_view)>& measure,
                   std::vector<std::string>& lines) {
  std::string line;
  std::size_t at = 0;
  while (at < paragraph.size()) {
    if (paragraph[at] == ' ') {
      ++at;
      continue;
    }
    // find gives npos for the last word, which min turns into the end.
    const std::size_t end = std::min(paragraph.find(' ', at), paragraph.size());
    std::string_view word = paragraph.substr(at, end - at);
    at = end;
    const std::string joined =
        line.empty() ? std::string(word) : line + ' ' + std::string(word);
    if (measure(joined) <= width) {
      line = joined;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    // With width 4 and one unit a character, "ab cdefghi" gives "ab" and "cdef", and "ghi" stays
    // open for the next word.
    while (measure(word) > width) {
      const std::size_t head = FittingHead(word, width, measure);
      if (head == word.size()) break;  // one character, too wide on its own
      lines.emplace_back(word.substr(0, head));
      word.remove_prefix(head);
    }
    line = word;
  }
  // Pushed even when empty, so a blank paragraph keeps its blank line.
  lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> WrapText(
    std::string_view text, int width,
    const std::function<int(std::string_view)>& measure) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (true) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view paragraph = text.substr(at, end - at);
    if (!paragraph.empty() && paragraph.back() == '\r') {
      paragraph.remove_suffix(1);
    }
    WrapParagraph(paragraph, width, measure, lines);
    // Tested after wrapping, so empty text gives one empty line and a closing newline adds one at
    // the end.
    if (end == text.size()) break;
    at = end + 1;
  }
  return lines;
}

}  // namespace platform::drawn
