#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// A bare name on the right of '=': an event handler's method name.
struct LayoutIdentifier {
  std::string name;
  bool operator==(const LayoutIdentifier&) const = default;
};

using LayoutValue = std::variant<std::int32_t, std::string, LayoutIdentifier>;

struct LayoutProperty {
  std::string name;
  LayoutValue value;
  int line;
};

struct LayoutObject {
  std::string name;
  std::string class_name;
  int line = 0;
  std::vector<LayoutProperty> properties;
  std::vector<LayoutObject> children;
};

// Reads a stored form layout:
//
//   object Form1: TForm1
//     Caption = 'Form1'
//     Left = 366
//     object Button1: TButton
//       OnClick = Button1Click
//     end
//   end
//
// Strings are single-quoted, with '' for a quote. Any fault throws
// platform::Exception naming `source` and the line.
LayoutObject ReadLayout(std::string_view text, std::string_view source);

// Throws platform::Exception for a fault at that line of a layout.
[[noreturn]] void ThrowLayoutError(std::string_view source, int line,
                                   const std::string& what);

}  // namespace platform
