#pragma once

#include <string>
#include <string_view>

namespace platform::drawn {

// UTF-8 text as ISO 8859-1, for fonts and properties that know no more:
// characters past U+00FF become '?'.
std::string ToLatin1(std::string_view utf8);

}  // namespace platform::drawn
