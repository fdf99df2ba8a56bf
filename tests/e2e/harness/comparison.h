#pragma once

#include <string>

#include "e2e/harness/image.h"

namespace e2e {

// Differences(shown, expected, tolerance), for a test to judge by. When
// they are not empty and SPHERE_E2E_ARTIFACTS names a folder, the pictures
// are kept there as PNG files, named at the end of the text: what was
// shown, what was expected, and where they differ (red, on a pale copy of
// what was shown).
std::string Compare(const Image& shown, const Image& expected,
                    int tolerance = 0);

}  // namespace e2e
