#pragma once

#include <string>
#include <vector>

namespace package_test {

// What configure_file's Windows newline style makes of `text`.
std::string WithWindowsLineEnds(const std::string& text);

// The numbers of the lines of `text` that do not end in CR LF.
std::vector<int> LinesWithoutCrLf(const std::string& text);

// Whether one of the lines of `text` is `line`, less its line end.
bool HasLine(const std::string& text, const std::string& line);

}  // namespace package_test
