/*
 * Checks the conversion from UTF-8 to Latin-1 against a table of texts, including characters
 * beyond Latin-1 and one cut short.
 */
#include "drawn/latin1.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ToLatin1, KeepsWhatLatin1HoldsAndMarksTheRest) {
  struct Case {
    std::string utf8, latin1;
  };
  // Literals are split after \x9F and \xDF because the escape would otherwise take in the e.
  const Case cases[] = {
      {"Form1", "Form1"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\xFC\xDF"
       "e"},
      {"\xE2\x9C\x93 ok", "? ok"},  // U+2713
      {"\xF0\x9F\x99\x82!", "?!"},  // U+1F642
      {"\xC4\x80", "?"},            // U+0100, just past Latin-1
      {"cut \xC3", "cut ?"},        // a character cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::drawn::ToLatin1(c.utf8), c.latin1) << c.utf8;
  }
}

}  // namespace
