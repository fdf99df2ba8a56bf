/*
 * Tests the reader that turns layout text into a tree of objects, without building any form. One
 * test checks the values in the tree, one the exact message and line of each kind of syntax fault,
 * and one the limit on nesting. The second argument of ReadLayout is only a label here, which the
 * messages repeat after the word "layout".
 */
#include "platform/layout.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/exception.h"

namespace {

using platform::LayoutIdentifier;
using platform::ReadLayout;

TEST(ReadLayout, ReadsObjectsPropertiesAndValues) {
  // Mixes a Windows line ending, plain ones, an empty line, a space before a colon and a last line
  // without a break, all of which must be accepted.
  const auto root = ReadLayout(
      "object Form1: TForm1\r\n"
      "  Left = -366\n"
      "\n"
      "  Caption = 'it''s a form'\n"
      "  object Button1 : TButton\n"
      "    OnClick = Button1Click\n"
      "    TabOrder = +0\n"
      "  end\n"
      "end",
      "TFORM1");
  EXPECT_EQ(root.name, "Form1");
  EXPECT_EQ(root.class_name, "TForm1");
  ASSERT_EQ(root.properties.size(), 2u);
  EXPECT_EQ(root.properties[0].name, "Left");
  EXPECT_EQ(std::get<std::int32_t>(root.properties[0].value), -366);
  // Two quotes inside a string stand for one. std::get throws if the value was read as another
  // type, so it checks the type as well.
  EXPECT_EQ(std::get<std::string>(root.properties[1].value), "it's a form");
  EXPECT_EQ(root.properties[1].line, 4);
  ASSERT_EQ(root.children.size(), 1u);
  const auto& button = root.children[0];
  EXPECT_EQ(button.name, "Button1");
  EXPECT_EQ(button.line, 5);
  // A word without quotes is kept as an identifier, a type apart from string. This lets the loader
  // tell a method name from quoted text.
  EXPECT_EQ(std::get<LayoutIdentifier>(button.properties[0].value).name,
            "Button1Click");
  EXPECT_EQ(std::get<std::int32_t>(button.properties[1].value), 0);
}

TEST(ReadLayout, NamesTheLineOfEveryFault) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "layout L, line 1: no object in the layout"},
      {"\n  \n", "layout L, line 2: no object in the layout"},
      {"thing A: B\nend", "layout L, line 1: expected 'object'"},
      {"object : B\nend", "layout L, line 1: expected an object name"},
      {"object A B\nend", "layout L, line 1: expected ':'"},
      {"object A: \nend", "layout L, line 1: expected a class name"},
      {"object A: B C\nend",
       "layout L, line 1: unexpected text at the end of the line"},
      {"object A: B\n  X 1\nend", "layout L, line 2: expected '='"},
      {"object A: B\n  X =\nend", "layout L, line 2: expected a value"},
      {"object A: B\n  X = 'open\nend",
       "layout L, line 2: string not closed on its line"},
      {"object A: B\n  X = 'a\tb'\nend",
       "layout L, line 2: control character in string"},
      {"object A: B\n  X = 2147483648\nend",
       "layout L, line 2: number out of range"},
      {"object A: B\n  X = 12ab\nend", "layout L, line 2: malformed number"},
      {"object A: B\n  X = --1\nend", "layout L, line 2: malformed number"},
      {"object A: B\n  X = +-5\nend", "layout L, line 2: malformed number"},
      {"object A: B\n  X = +\nend", "layout L, line 2: malformed number"},
      {"object A: B\n  X = 1 2\nend",
       "layout L, line 2: unexpected text at the end of the line"},
      {"object A: B\n  X = #\nend", "layout L, line 2: expected a value"},
      {"object A: B\n  X = 1\n",
       "layout L, line 2: 'end' missing for object A"},
      {"object A: B\nend\nend", "layout L, line 3: text after the final 'end'"},
      {"object A: B\nend x\n",
       "layout L, line 2: unexpected text at the end of the line"},
  };
  for (const auto& c : cases) {
    try {
      ReadLayout(c.text, "L");
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const platform::Exception& e) {
      // Compares the whole message, so a change in wording has to be made here too.
      EXPECT_STREQ(e.what(), c.message) << "for: " << c.text;
    }
  }
}

TEST(ReadLayout, RefusesNestingDeeperThanAnyForm) {
  std::string deep, ends;
  for (int i = 0; i < 10000; ++i) {
    deep += "object A: B\n";
    ends += "end\n";
  }
  // The 10000 objects all have their "end", so depth is the only fault. It must give an ordinary
  // exception, not exhaust the stack.
  EXPECT_THROW(ReadLayout(deep + ends, "L"), platform::Exception);

  std::string fine, fine_ends;
  for (int i = 0; i < 8; ++i) {
    fine += "object A: B\n";
    fine_ends += "end\n";
  }
  // Eight levels must pass, though all are named A: the reader does not object to the repeated
  // name. The exact limit, somewhere between 8 and 10000, is left open.
  EXPECT_NO_THROW(ReadLayout(fine + fine_ends, "L"));
}

}  // namespace
