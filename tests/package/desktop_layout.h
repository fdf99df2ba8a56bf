#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace package_test {

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> ReadDesktopEntry(
    const std::filesystem::path& file);

// Checks, as test expectations, that `usr` (a prefix named usr, at the root
// of a tree: the package's /usr) holds the desktop layout and nothing else:
// bin/sphere; its desktop entry, which desktop-file-validate passes and
// which names it and its icon; the icon at every size, each a PNG of that
// size; AppStream data that appstreamcli passes with the desktop entry; a
// man page that man renders without a warning; and the copyright file,
// whose licence is the LICENSE's, and the changelog.
void ExpectDesktopLayout(const std::filesystem::path& usr);

}  // namespace package_test
