#include "package/desktop_layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

#include "package/png_size.h"
#include "package/run.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kIconSizes[] = {16, 32, 48, 64, 128, 256};
constexpr const char* kProgram = "bin/sphere";
constexpr const char* kDesktopEntry = "share/applications/sphere.desktop";

std::string IconPath(unsigned size) {
  const std::string side = std::to_string(size);
  return "share/icons/hicolor/" + side + "x" + side + "/apps/sphere.png";
}

std::string ValueOf(const std::map<std::string, std::string>& entry,
                    const std::string& key) {
  const auto found = entry.find(key);
  return found == entry.end() ? std::string() : found->second;
}

}  // namespace

std::map<std::string, std::string> ReadDesktopEntry(const fs::path& file) {
  std::map<std::string, std::string> keys;
  std::ifstream in(file);
  bool in_group = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with('[')) {
      in_group = line == "[Desktop Entry]";
    } else if (const auto equals = line.find('=');
               in_group && !line.starts_with('#') &&
               equals != std::string::npos) {
      keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return keys;
}

void ExpectDesktopLayout(const fs::path& prefix) {
  std::set<std::string> expected = {kProgram, kDesktopEntry};
  for (const unsigned size : kIconSizes) expected.insert(IconPath(size));
  std::set<std::string> found;
  for (const fs::directory_entry& entry :
       fs::recursive_directory_iterator(prefix)) {
    if (!entry.is_directory()) {
      found.insert(fs::relative(entry.path(), prefix).string());
    }
  }
  EXPECT_EQ(found, expected);

  const fs::path program = prefix / kProgram;
  EXPECT_NE(fs::status(program).permissions() & fs::perms::others_exec,
            fs::perms::none)
      << kProgram << " is not executable for all";

  const fs::path desktop = prefix / kDesktopEntry;
  const std::vector<std::string> validate = {"desktop-file-validate",
                                             desktop.string()};
  const Outcome validated = RunCommand(validate);
  EXPECT_TRUE(validated.exit_code == 0 && validated.output.empty())
      << Describe(validate, validated);
  // A desktop starts the program by its name on PATH and finds the icon by
  // its name in the theme.
  const auto entry = ReadDesktopEntry(desktop);
  EXPECT_EQ(ValueOf(entry, "Exec"), program.filename().string());
  EXPECT_EQ(ValueOf(entry, "Icon"), fs::path(IconPath(16)).stem().string());

  for (const unsigned size : kIconSizes) {
    EXPECT_EQ(PngSize(prefix / IconPath(size)), (Size{size, size}))
        << IconPath(size);
  }
}

}  // namespace package_test
