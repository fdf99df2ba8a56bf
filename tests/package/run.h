#pragma once

#include <optional>
#include <string>
#include <vector>

namespace package_test {

struct Outcome {
  std::optional<int> exit_code;  // nothing when it did not end in time
  std::string out, err;          // what it wrote on stdout and on stderr
};

// Runs `argv` (argv[0] looked up on PATH) to its end, boundedly, in this
// process's environment with `overrides` (NAME=value) put in place.
Outcome RunCommand(const std::vector<std::string>& argv,
                   const std::vector<std::string>& overrides = {});

// For failure messages: the command line, how it ended and what it wrote.
std::string Describe(const std::vector<std::string>& argv,
                     const Outcome& outcome);

}  // namespace package_test
