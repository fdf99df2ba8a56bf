#include "drawn/wrap_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One unit of width per character, as a monospaced font would measure.
int Characters(std::string_view text) {
  int count = 0;
  for (const char c : text)
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

TEST(WrapText, BreaksAtNewlinesThenWordsThenCharacters) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"short", 10, {"short"}},
      {"one two three", 7, {"one two", "three"}},
      {"one two three", 8, {"one two", "three"}},
      {"first\nsecond", 40, {"first", "second"}},
      {"dos\r\nline", 40, {"dos", "line"}},
      {"a\n\nb", 40, {"a", "", "b"}},
      {"  many   spaces  ", 40, {"many spaces"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"go abcdefghij", 4, {"go", "abcd", "efgh", "ij"}},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       3,  // four é: never split inside one
       {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
      {"ab", 0, {"a", "b"}},  // narrower than a character: one a line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::drawn::WrapText(c.text, c.width, Characters), c.lines)
        << '"' << c.text << "\" at width " << c.width;
  }
}

}  // namespace
