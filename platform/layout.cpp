/*
 * Turns the text of a stored layout into a tree of LayoutObject by recursive descent, one line at
 * a time. ReadLayout makes a Reader for a single pass: NextLine loads a line and leaves pos_ on
 * its first non-blank character, and the reading methods move pos_ on from there, past any spaces
 * after what they took. Every syntax fault goes through Fail, which throws, so a partly read tree
 * is not returned. Names and values are copied into the tree, which does not need the text
 * afterwards.
 */
#include "platform/layout.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/exception.h"

namespace platform {
namespace {

// Deeper nesting than any form needs is refused rather than recursed into.
constexpr int kMaxDepth = 32;

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

class Reader {
 public:
  Reader(std::string_view text, std::string_view source)
      : text_(text), source_(source) {}

  LayoutObject ReadDocument() {
    if (!NextLine()) Fail("no object in the layout");
    LayoutObject root = ReadObject(0);
    if (NextLine()) Fail("text after the final 'end'");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    ThrowLayoutError(source_, std::max(line_number_, 1), what);
  }

  // Moves to the next line that is not blank; false at the end of the text.
  bool NextLine() {
    while (next_ < text_.size()) {
      std::size_t end = text_.find('\n', next_);
      if (end == std::string_view::npos) end = text_.size();
      line_ = text_.substr(next_, end - next_);
      // When the last line has no newline this lands one past the text's size, which is why the
      // loop tests with < and not !=.
      next_ = end + 1;
      if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
      // Blank lines count too, so that a fault names the line as an editor numbers it.
      ++line_number_;
      pos_ = 0;
      SkipSpace();
      if (pos_ < line_.size()) return true;
    }
    return false;
  }

  void SkipSpace() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t'))
      ++pos_;
  }

  std::string ReadName(const char* what) {
    if (pos_ >= line_.size() || !IsNameStart(line_[pos_]))
      Fail(std::string("expected ") + what);
    const std::size_t start = pos_;
    while (pos_ < line_.size() && IsNameChar(line_[pos_])) ++pos_;
    std::string name(line_.substr(start, pos_ - start));
    SkipSpace();
    return name;
  }

  void Expect(char c) {
    if (pos_ >= line_.size() || line_[pos_] != c)
      Fail(std::string("expected '") + c + "'");
    ++pos_;
    SkipSpace();
  }

  void ExpectLineEnd() {
    if (pos_ < line_.size()) Fail("unexpected text at the end of the line");
  }

  LayoutObject ReadObject(int depth) {
    // The root is at depth 0, so 32 levels are read and the 33rd is refused.
    if (depth >= kMaxDepth) Fail("objects nested too deeply");
    if (ReadName("'object'") != "object") Fail("expected 'object'");
    LayoutObject object;
    object.line = line_number_;
    object.name = ReadName("an object name");
    Expect(':');
    object.class_name = ReadName("a class name");
    ExpectLineEnd();
    for (;;) {
      if (!NextLine()) Fail("'end' missing for object " + object.name);
      const std::size_t start = pos_;
      const std::string word = ReadName("a property, 'object' or 'end'");
      // Tested before the properties, so none can be called end: `end = 1` fails as text after the
      // word.
      if (word == "end") {
        ExpectLineEnd();
        return object;
      }
      // A property may be called object: the '=' after the word tells `object = 5` from a nested
      // object. For a nested one pos_ goes back to the word, since ReadObject reads it again.
      if (word == "object" && (pos_ >= line_.size() || line_[pos_] != '=')) {
        pos_ = start;
        object.children.push_back(ReadObject(depth + 1));
        continue;
      }
      LayoutProperty property{word, {}, line_number_};
      Expect('=');
      property.value = ReadValue();
      ExpectLineEnd();
      object.properties.push_back(std::move(property));
    }
  }

  LayoutValue ReadValue() {
    if (pos_ >= line_.size()) Fail("expected a value");
    const char c = line_[pos_];
    if (c == '\'') return ReadString();
    if (IsNameStart(c)) return LayoutIdentifier{ReadName("a value")};
    if (c == '-' || c == '+' || (c >= '0' && c <= '9')) return ReadInteger();
    Fail("expected a value");
  }

  std::int32_t ReadInteger() {
    const char* first = line_.data() + pos_;
    const char* last = line_.data() + line_.size();
    // One sign at most: "+-5" is not a number.
    if (*first == '+' && first + 1 < last && first[1] != '-') ++first;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) Fail("number out of range");
    // from_chars stops at the first character that is no digit, so 12ab would give 12 without the
    // name check. With 1.5 it stops at the dot, which ExpectLineEnd then refuses.
    if (error != std::errc() || (end < last && IsNameChar(*end)))
      Fail("malformed number");
    pos_ = static_cast<std::size_t>(end - line_.data());
    SkipSpace();
    return value;
  }

  std::string ReadString() {
    std::string value;
    ++pos_;  // the opening quote
    for (;;) {
      if (pos_ >= line_.size()) Fail("string not closed on its line");
      const char c = line_[pos_++];
      if (c == '\'') {
        if (pos_ < line_.size() && line_[pos_] == '\'') {
          value += '\'';
          ++pos_;
          continue;
        }
        break;
      }
      // Without the cast, bytes of 0x80 and above would be negative where char is signed, and
      // refused as control characters. A tab is refused as well.
      if (static_cast<unsigned char>(c) < 0x20)
        Fail("control character in string");
      value += c;
    }
    SkipSpace();
    return value;
  }

  std::string_view text_;
  std::string_view source_;
  std::size_t next_ = 0;
  std::string_view line_;
  std::size_t pos_ = 0;
  int line_number_ = 0;
};

}  // namespace

LayoutObject ReadLayout(std::string_view text, std::string_view source) {
  return Reader(text, source).ReadDocument();
}

void ThrowLayoutError(std::string_view source, int line,
                      const std::string& what) {
  throw Exception("layout " + std::string(source) + ", line " +
                  std::to_string(line) + ": " + what);
}

}  // namespace platform
