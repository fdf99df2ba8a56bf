#include "atspi/text_ranges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::atspi {
namespace {

using Boundary = TextRanges::Boundary;
using Granularity = TextRanges::Granularity;
using Range = TextRanges::Range;

enum class Where { kAt, kBefore, kAfter };

struct Case {
  const char* text;
  std::vector<std::string> lines;
  Where where;
  int offset;
  Boundary boundary;
  Range expected;
};

Range Ask(const TextRanges& ranges, const Case& c) {
  switch (c.where) {
    case Where::kAt:
      return ranges.At(c.offset, c.boundary);
    case Where::kBefore:
      return ranges.Before(c.offset, c.boundary);
    case Where::kAfter:
      break;
  }
  return ranges.After(c.offset, c.boundary);
}

TEST(TextRanges, GivesThePiecesAroundAnOffset) {
  const char* sentences = "It failed. Try again!  Now?";
  const char* wrapped = "layout TFORM1, line 19:  no handler Button1Klick";
  const std::vector<std::string> lines = {"layout TFORM1, line", "19: no",
                                          "handler Button1Klick"};
  const Case cases[] = {
      // Words: from a start to the next start, or an end to the next end,
      // the text before the first and after the last a piece of its own.
      {"The Draw command",
       {},
       Where::kAt,
       3,
       Boundary::kWordStart,
       {"The ", 0, 4}},
      {"(quoted) word", {}, Where::kAt, 0, Boundary::kWordStart, {"(", 0, 1}},
      {"(quoted) word",
       {},
       Where::kAt,
       8,
       Boundary::kWordEnd,
       {") word", 7, 13}},
      {"don't 3.14 e-mail",
       {},
       Where::kAt,
       2,
       Boundary::kWordStart,
       {"don't ", 0, 6}},
      {"don't 3.14 e-mail",
       {},
       Where::kAfter,
       0,
       Boundary::kWordStart,
       {"3.14 ", 6, 11}},
      {"don't 3.14 e-mail",
       {},
       Where::kAt,
       12,
       Boundary::kWordStart,
       {"e-", 11, 13}},
      // Characters beyond ASCII count one each, and are letters.
      {"Grüße, Welt", {}, Where::kAt, 2, Boundary::kChar, {"ü", 2, 3}},
      {"Grüße, Welt", {}, Where::kAt, 1, Boundary::kWordEnd, {"Grüße", 0, 5}},
      // Sentences end after their stops, and the spaces go with the next.
      {sentences,
       {},
       Where::kAt,
       3,
       Boundary::kSentenceStart,
       {"It failed. ", 0, 11}},
      {sentences,
       {},
       Where::kAfter,
       3,
       Boundary::kSentenceStart,
       {"Try again!  ", 11, 23}},
      {sentences,
       {},
       Where::kAt,
       25,
       Boundary::kSentenceStart,
       {"Now?", 23, 27}},
      {sentences,
       {},
       Where::kAt,
       12,
       Boundary::kSentenceEnd,
       {" Try again!", 10, 21}},
      {"3.14 is pi.",
       {},
       Where::kAt,
       0,
       Boundary::kSentenceStart,
       {"3.14 is pi.", 0, 11}},
      // Lines as wrapped: a start takes the spaces the wrap left out, an
      // end gives them to the next line.
      {wrapped,
       lines,
       Where::kAt,
       0,
       Boundary::kLineStart,
       {"layout TFORM1, line ", 0, 20}},
      {wrapped,
       lines,
       Where::kAfter,
       0,
       Boundary::kLineStart,
       {"19:  no ", 20, 28}},
      {wrapped,
       lines,
       Where::kAt,
       30,
       Boundary::kLineStart,
       {"handler Button1Klick", 28, 48}},
      {wrapped,
       lines,
       Where::kAt,
       21,
       Boundary::kLineEnd,
       {" 19:  no", 19, 27}},
      {wrapped,
       lines,
       Where::kBefore,
       21,
       Boundary::kLineEnd,
       {"layout TFORM1, line", 0, 19}},
      // Lines that are not the text's leave it one line.
      {"one two",
       {"other"},
       Where::kAt,
       5,
       Boundary::kLineStart,
       {"one two", 0, 7}},
      // Nothing before the first piece, nothing after the last; at the end
      // or past it, the empty piece there; before the start, the first.
      {"ab", {}, Where::kBefore, 0, Boundary::kChar, {"", 0, 0}},
      {"ab", {}, Where::kAfter, 1, Boundary::kChar, {"", 2, 2}},
      {"ab", {}, Where::kAt, 2, Boundary::kChar, {"", 2, 2}},
      {"ab", {}, Where::kBefore, 2, Boundary::kChar, {"b", 1, 2}},
      {"ab", {}, Where::kAt, 99, Boundary::kWordStart, {"", 2, 2}},
      {"ab", {}, Where::kAt, -5, Boundary::kChar, {"a", 0, 1}},
      {"", {}, Where::kAt, 0, Boundary::kWordStart, {"", 0, 0}},
  };
  for (const Case& c : cases) {
    const TextRanges ranges(c.text, c.lines);
    EXPECT_EQ(Ask(ranges, c), c.expected)
        << "'" << c.text << "' at " << c.offset << ", boundary "
        << static_cast<int>(c.boundary) << ", where "
        << static_cast<int>(c.where);
  }
}

TEST(TextRanges, GivesTheStringAtAnOffsetByGranularity) {
  const TextRanges ranges("First line.\nSecond one.", {});
  EXPECT_EQ(ranges.StringAt(7, Granularity::kChar), (Range{"i", 7, 8}));
  EXPECT_EQ(ranges.StringAt(7, Granularity::kWord), (Range{"line.\n", 6, 12}));
  EXPECT_EQ(ranges.StringAt(14, Granularity::kSentence),
            (Range{"Second one.", 12, 23}));
  EXPECT_EQ(ranges.StringAt(14, Granularity::kLine),
            (Range{"First line.\nSecond one.", 0, 23}));
  EXPECT_EQ(ranges.StringAt(3, Granularity::kParagraph),
            (Range{"First line.\n", 0, 12}));
  EXPECT_EQ(ranges.StringAt(14, Granularity::kParagraph),
            (Range{"Second one.", 12, 23}));
}

TEST(TextRanges, CountsAndCutsByCharacter) {
  const TextRanges ranges("Grüße €", {});
  EXPECT_EQ(ranges.CharacterCount(), 7);
  EXPECT_EQ(ranges.Text(2, 5), "üße");
  EXPECT_EQ(ranges.Text(0, -1), "Grüße €");
  EXPECT_EQ(ranges.Text(5, 99), " €");
  EXPECT_EQ(ranges.Text(4, 2), "");
  EXPECT_EQ(ranges.CharacterAt(6), U'€');
  EXPECT_EQ(ranges.CharacterAt(7), 0u);
  EXPECT_EQ(ranges.CharacterAt(-1), 0u);
}

}  // namespace
}  // namespace platform::atspi
