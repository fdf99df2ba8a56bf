#pragma once

#include <exception>
#include <new>
#include <stdexcept>

namespace platform {

// Every failure the component library reports.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A form class whose stored layout the executable does not carry.
class EResNotFound : public Exception {
 public:
  using Exception::Exception;
};

// What an error tells the user: its own text, but for memory that ran out,
// which the standard library names by its type. Allocates nothing.
inline const char* ErrorText(const std::exception& error) noexcept {
  return dynamic_cast<const std::bad_alloc*>(&error) ? "out of memory"
                                                     : error.what();
}

}  // namespace platform
