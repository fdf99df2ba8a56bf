/*
 * Turns the values of a stored layout into typed, range-checked properties. SetProperty picks the
 * side by name, checks the number through Position or Size, and hands the new bounds to SetBounds;
 * a value of the wrong kind or out of range throws an Exception that names the property.
 */
#include "platform/control.h"

#include <string>

#include "platform/exception.h"

namespace platform {

namespace {

// What every window system takes: X11 keeps coordinates in 16 bits, and
// a position plus an offset into the control then cannot overflow an int.
constexpr int kMinPosition = -32768;
constexpr int kMaxPosition = 32767;
// The far edge stays small too: 32767 + 32767 is 65534.
constexpr int kMaxSize = 32767;

int Position(std::string_view name, const LayoutValue& value) {
  const int v = IntegerValue(name, value);
  if (v < kMinPosition || v > kMaxPosition) {
    throw Exception(std::string(name) + " must be from " +
                    std::to_string(kMinPosition) + " to " +
                    std::to_string(kMaxPosition));
  }
  return v;
}

int Size(std::string_view name, const LayoutValue& value) {
  const int v = IntegerValue(name, value);
  if (v < 0) throw Exception(std::string(name) + " must not be negative");
  if (v > kMaxSize) {
    throw Exception(std::string(name) + " must be at most " +
                    std::to_string(kMaxSize));
  }
  return v;
}

}  // namespace

bool TControl::SetProperty(std::string_view name, const LayoutValue& value) {
  // A copy, so the sides not named keep their values and a rejected number changes nothing.
  Bounds b = bounds_;
  if (name == "Left") {
    b.left = Position(name, value);
  } else if (name == "Top") {
    b.top = Position(name, value);
  } else if (name == "Width") {
    b.width = Size(name, value);
  } else if (name == "Height") {
    b.height = Size(name, value);
  } else {
    // Not an error here: the form loader reports the unknown name with its line.
    return false;
  }
  SetBounds(b);
  return true;
}

int IntegerValue(std::string_view property, const LayoutValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
  throw Exception(std::string(property) + " takes a number");
}

// The result points into value, so it must not outlive it.
std::string_view StringValue(std::string_view property,
                             const LayoutValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  throw Exception(std::string(property) + " takes a quoted string");
}

}  // namespace platform
