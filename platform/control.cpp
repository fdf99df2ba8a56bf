#include "platform/control.h"

#include <string>

#include "platform/exception.h"

namespace platform {

bool TControl::SetProperty(std::string_view name, const LayoutValue& value) {
  Bounds b = bounds_;
  if (name == "Left") {
    b.left = IntegerValue(name, value);
  } else if (name == "Top") {
    b.top = IntegerValue(name, value);
  } else if (name == "Width") {
    b.width = IntegerValue(name, value);
  } else if (name == "Height") {
    b.height = IntegerValue(name, value);
  } else {
    return false;
  }
  if (b.width < 0 || b.height < 0) {
    throw Exception(std::string(name) + " must not be negative");
  }
  SetBounds(b);
  return true;
}

int IntegerValue(std::string_view property, const LayoutValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
  throw Exception(std::string(property) + " takes a number");
}

std::string_view StringValue(std::string_view property,
                             const LayoutValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  throw Exception(std::string(property) + " takes a quoted string");
}

}  // namespace platform
