#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::atspi {

// A control's text as a screen reader reads it: by character, word,
// sentence, line or paragraph, at an offset, before it or after it.
// Offsets count characters, as AT-SPI's do, and the pieces are those
// toolkits give: a word from its start to the next one's (or from its end
// to the next one's end), a sentence likewise, a line as the control shows
// it.
class TextRanges {
 public:
  // AT-SPI's boundary types and granularities, by their numbers.
  enum class Boundary {
    kChar,
    kWordStart,
    kWordEnd,
    kSentenceStart,
    kSentenceEnd,
    kLineStart,
    kLineEnd
  };
  enum class Granularity { kChar, kWord, kSentence, kLine, kParagraph };
  struct Range {
    std::string text;
    int start, end;
    bool operator==(const Range&) const = default;
  };

  // `lines` as the control shows the UTF-8 `text`, wrapped, with runs of
  // spaces as one; none for text shown as it is, on one line.
  TextRanges(std::string_view text, const std::vector<std::string>& lines);

  int CharacterCount() const { return static_cast<int>(text_.size()); }
  // The characters from `start` up to `end`, -1 for the end, as UTF-8.
  std::string Text(int start, int end) const;
  // 0 past the end.
  char32_t CharacterAt(int offset) const;

  Range At(int offset, Boundary boundary) const;
  Range Before(int offset, Boundary boundary) const;
  Range After(int offset, Boundary boundary) const;
  Range StringAt(int offset, Granularity granularity) const;

 private:
  // Where the pieces of a kind meet, from 0 to the end.
  const std::vector<int>& Breaks(Boundary boundary) const;
  // The piece between breaks `i` and `i + 1`; empty at the end.
  Range Piece(const std::vector<int>& breaks, std::size_t i) const;
  // The piece `offset` lies in.
  std::size_t PieceAt(const std::vector<int>& breaks, int offset) const;

  std::u32string text_;
  std::vector<int> characters_, word_starts_, word_ends_, sentence_starts_,
      sentence_ends_, line_starts_, line_ends_, paragraphs_;
};

}  // namespace platform::atspi
