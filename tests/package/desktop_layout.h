#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace package_test {

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> ReadDesktopEntry(
    const std::filesystem::path& file);

// Checks, as test expectations, that `prefix` (/usr for the package) holds
// the desktop layout and nothing else: bin/sphere, its desktop entry, which
// desktop-file-validate passes and which names them, and its icon at every
// size, each a PNG of that size.
void ExpectDesktopLayout(const std::filesystem::path& prefix);

}  // namespace package_test
