#pragma once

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

}  // namespace platform
