/*
 * Decodes the text to code points once, then records for each kind of piece a sorted list of the
 * offsets where pieces meet. A query picks a list with Breaks, finds the piece by binary search in
 * PieceAt, and Piece cuts it out and encodes it again. Each list starts at 0 and ends at the
 * character count, so neighbouring entries bound pieces that cover the text without gaps. Offsets
 * are code points throughout, not bytes.
 */
#include "atspi/text_ranges.h"

#include <algorithm>

namespace platform::atspi {
namespace {

std::u32string Decode(std::string_view utf8) {
  std::u32string text;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xe0 ? 2
                               : lead < 0xf0 ? 3
                                             : 4;
    // The shift leaves just the lead byte's payload bits: 0x1f, 0x0f or 0x07 for two, three or
    // four bytes. So E2 80 99 gives 2, then 0x80, then 0x2019.
    char32_t c = length == 1 ? lead : lead & (0x7f >> length);
    // The second bound stops a sequence cut off by the end of the text from being read past it.
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
    }
    text += c;
    i += length;
  }
  return text;
}

std::string Encode(std::u32string_view text) {
  std::string utf8;
  for (const char32_t c : text) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      // Six bits go in each trailing byte and the rest in the lead: 0xe9 becomes C3 A9.
      utf8 += static_cast<char>(0xc0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      utf8 += static_cast<char>(0xe0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      utf8 += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      utf8 += static_cast<char>(0xf0 | (c >> 18));
      utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      utf8 += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return utf8;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Letters and digits; beyond ASCII, all but the Latin-1 signs, for the
// letters of every other script.
bool IsLetterOrDigit(char32_t c) {
  // The underscore counts, so "a_b" is one word. 0xd7 and 0xf7 are the multiplication and division
  // signs, which sit among the Latin-1 letters.
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         c == '_' || (c >= 0xc0 && c != 0xd7 && c != 0xf7);
}

bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xa0;
}

bool EndsSentence(char32_t c) { return c == '.' || c == '!' || c == '?'; }
bool ClosesSentence(char32_t c) {
  return c == '"' || c == '\'' || c == ')' || c == ']' || c == 0x201d;
}

// Part of a word: a letter or digit, or an apostrophe between letters
// ("don't"), or a point or comma between digits ("3.14").
bool InWord(const std::u32string& text, std::size_t i) {
  if (IsLetterOrDigit(text[i])) return true;
  // A mark needs a neighbour on both sides, so one at either end of the text is outside any word;
  // this also keeps the two reads below in range.
  if (i == 0 || i + 1 >= text.size()) return false;
  const char32_t before = text[i - 1], after = text[i + 1];
  if (text[i] == '\'' || text[i] == 0x2019) {
    return IsLetterOrDigit(before) && IsLetterOrDigit(after);
  }
  return (text[i] == '.' || text[i] == ',') && IsDigit(before) &&
         IsDigit(after);
}

// 0, the breaks given, and the end, in order, once each.
std::vector<int> WithEnds(std::vector<int> breaks, int end) {
  breaks.push_back(0);
  breaks.push_back(end);
  // Sorting must come first: unique drops only adjacent duplicates, PieceAt searches by order, and
  // sentence starts can arrive out of order. In "a.\n\nb" the stop adds 4 before the first newline
  // adds 3.
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  return breaks;
}

}  // namespace

TextRanges::TextRanges(std::string_view text,
                       const std::vector<std::string>& lines)
    : text_(Decode(text)) {
  const int n = CharacterCount();
  const auto at = [](std::size_t i) { return static_cast<int>(i); };
  for (int i = 0; i <= n; ++i) characters_.push_back(i);

  std::vector<int> word_starts, word_ends, sentence_starts, sentence_ends,
      paragraphs;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    const bool in = InWord(text_, i);
    const bool was = i > 0 && InWord(text_, i - 1);
    // "Hi you" gets word starts 0 and 3 and word ends 2 and 6, so by starts the first piece is "Hi
    // " and by ends the second is " you".
    if (in && !was) word_starts.push_back(at(i));
    if (!in && was) word_ends.push_back(at(i));
    if (text_[i] == '\n') {
      // The newline belongs to the paragraph it ends, while the sentence end falls before it.
      paragraphs.push_back(at(i + 1));
      sentence_ends.push_back(at(i));
      sentence_starts.push_back(at(i + 1));
    }
    // A sentence ends after its stops and what closes it, where a space
    // or the end follows.
    if (EndsSentence(text_[i]) &&
        (i + 1 == text_.size() || !EndsSentence(text_[i + 1]))) {
      // Only the last stop of a run such as "?!" gets here. In `No." Go` the quote is taken in,
      // the sentence ends at 4 and the next starts at 5; in "3.14" no space follows, so nothing is
      // added.
      std::size_t end = i + 1;
      while (end < text_.size() && ClosesSentence(text_[end])) ++end;
      if (end == text_.size() || IsSpace(text_[end])) {
        sentence_ends.push_back(at(end));
        std::size_t next = end;
        while (next < text_.size() && IsSpace(text_[next])) ++next;
        sentence_starts.push_back(at(next));
      }
    }
  }
  if (!text_.empty() && InWord(text_, text_.size() - 1)) {
    word_ends.push_back(n);
  }

  // Each line where its characters are in the text: the spaces between
  // lines, and runs of them inside one, are what the wrapping left out.
  std::vector<int> line_starts, line_ends;
  // The cursor only moves forward, so a line that repeats an earlier one is matched further on.
  // For "a  b c" shown as "a b" and "c", the lines start at 0 and 5 and the first ends at 4.
  std::size_t cursor = 0;
  for (const std::string& line : lines) {
    while (cursor < text_.size() && IsSpace(text_[cursor])) ++cursor;
    const std::size_t start = cursor;
    bool matched = true;
    for (const char32_t c : Decode(line)) {
      if (c == ' ') {
        while (cursor < text_.size() && text_[cursor] == ' ') ++cursor;
      } else if (cursor < text_.size() && text_[cursor] == c) {
        ++cursor;
      } else {
        matched = false;
        break;
      }
    }
    // A line that does not match ends the search; the rest of the text then joins the last line
    // matched, or forms a single line if there was none.
    if (!matched) break;
    line_starts.push_back(at(start));
    // The last of these ends is dropped below, so that spaces after the final line stay with it:
    // "ab " shown as "ab" is one piece, not "ab" and " ".
    line_ends.push_back(at(cursor));
  }
  // The last line ends where the text does.
  if (!line_ends.empty()) line_ends.pop_back();

  word_starts_ = WithEnds(std::move(word_starts), n);
  word_ends_ = WithEnds(std::move(word_ends), n);
  sentence_starts_ = WithEnds(std::move(sentence_starts), n);
  sentence_ends_ = WithEnds(std::move(sentence_ends), n);
  line_starts_ = WithEnds(std::move(line_starts), n);
  line_ends_ = WithEnds(std::move(line_ends), n);
  paragraphs_ = WithEnds(std::move(paragraphs), n);
}

std::string TextRanges::Text(int start, int end) const {
  const int n = CharacterCount();
  if (end < 0 || end > n) end = n;
  start = std::clamp(start, 0, n);
  // Without this a negative length would turn into a huge unsigned one, and substr would return
  // everything from `start` on.
  if (start >= end) return {};
  return Encode(std::u32string_view(text_).substr(
      static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

char32_t TextRanges::CharacterAt(int offset) const {
  return offset >= 0 && offset < CharacterCount()
             ? text_[static_cast<std::size_t>(offset)]
             : 0;
}

const std::vector<int>& TextRanges::Breaks(Boundary boundary) const {
  switch (boundary) {
    case Boundary::kChar:
      return characters_;
    case Boundary::kWordStart:
      return word_starts_;
    case Boundary::kWordEnd:
      return word_ends_;
    case Boundary::kSentenceStart:
      return sentence_starts_;
    case Boundary::kSentenceEnd:
      return sentence_ends_;
    case Boundary::kLineStart:
      return line_starts_;
    case Boundary::kLineEnd:
      break;
  }
  return line_ends_;
}

TextRanges::Range TextRanges::Piece(const std::vector<int>& breaks,
                                    std::size_t i) const {
  // True for the last break, which has no piece after it, and for the index one beyond that, which
  // After can ask for.
  if (i + 1 >= breaks.size()) {
    return {"", CharacterCount(), CharacterCount()};
  }
  return {Text(breaks[i], breaks[i + 1]), breaks[i], breaks[i + 1]};
}

std::size_t TextRanges::PieceAt(const std::vector<int>& breaks,
                                int offset) const {
  // At the end or past it, the empty piece there.
  if (offset >= CharacterCount()) return breaks.size() - 1;
  // Finds the last break not past `offset`. With breaks 0, 3, 6 and offset 3 it stops at 6, and
  // one back is index 1, the piece from 3 to 6. The 0 in front ensures there is always one to step
  // back to.
  const auto after =
      std::upper_bound(breaks.begin(), breaks.end(), std::max(offset, 0));
  return static_cast<std::size_t>(after - breaks.begin()) - 1;
}

TextRanges::Range TextRanges::At(int offset, Boundary boundary) const {
  const std::vector<int>& breaks = Breaks(boundary);
  return Piece(breaks, PieceAt(breaks, offset));
}

TextRanges::Range TextRanges::Before(int offset, Boundary boundary) const {
  const std::vector<int>& breaks = Breaks(boundary);
  const std::size_t i = PieceAt(breaks, offset);
  // From the end of the text, PieceAt gives the last break, so one back is the last real piece.
  return i == 0 ? Range{"", 0, 0} : Piece(breaks, i - 1);
}

TextRanges::Range TextRanges::After(int offset, Boundary boundary) const {
  const std::vector<int>& breaks = Breaks(boundary);
  return Piece(breaks, PieceAt(breaks, offset) + 1);
}

TextRanges::Range TextRanges::StringAt(int offset,
                                       Granularity granularity) const {
  switch (granularity) {
    case Granularity::kChar:
      return At(offset, Boundary::kChar);
    case Granularity::kWord:
      // Pieces run from start to start, so a word comes with the spaces and punctuation after it.
      return At(offset, Boundary::kWordStart);
    case Granularity::kSentence:
      return At(offset, Boundary::kSentenceStart);
    case Granularity::kLine:
      return At(offset, Boundary::kLineStart);
    case Granularity::kParagraph:
      break;
  }
  // Paragraphs have no Boundary of their own, so their list is used directly.
  return Piece(paragraphs_, PieceAt(paragraphs_, offset));
}

}  // namespace platform::atspi
