#include "package/desktop_layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "package/png_size.h"
#include "package/read_file.h"
#include "package/run.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kIconSizes[] = {16, 32, 48, 64, 128, 256};
constexpr const char* kProgram = "bin/sphere";
constexpr const char* kDesktopEntry = "share/applications/sphere.desktop";
constexpr const char* kMetainfo = "share/metainfo/sphere.metainfo.xml";
constexpr const char* kManPage = "share/man/man1/sphere.1.gz";
constexpr const char* kCopyright = "share/doc/sphere/copyright";
constexpr const char* kChangelog = "share/doc/sphere/changelog.gz";

std::string IconPath(unsigned size) {
  const std::string side = std::to_string(size);
  return "share/icons/hicolor/" + side + "x" + side + "/apps/sphere.png";
}

std::string ValueOf(const std::map<std::string, std::string>& entry,
                    const std::string& key) {
  const auto found = entry.find(key);
  return found == entry.end() ? std::string() : found->second;
}

// The text of a copyright file's stand-alone License paragraph, as Debian's
// machine-readable format writes it: continuation lines indented by one
// space, a lone full stop for an empty line.
std::string LicenceText(const std::string& copyright, const std::string& name) {
  const std::string head = "\n\nLicense: " + name + "\n";
  const auto at = copyright.find(head);
  if (at == std::string::npos) return {};
  std::istringstream in(copyright.substr(at + head.size()));
  std::string text;
  for (std::string line; std::getline(in, line) && line.starts_with(' ');) {
    text += (line == " ." ? "" : line.substr(1)) + "\n";
  }
  return text;
}

// The copyright file names the LICENSE's holder for every file and carries
// its terms.
void ExpectLicenceOf(const fs::path& copyright_file) {
  const std::string licence = ReadFile(SPHERE_SOURCE_DIR "/LICENSE");
  const std::string notice = "Copyright (c) ";
  const auto notice_at = licence.find(notice);
  ASSERT_NE(notice_at, std::string::npos) << "LICENSE has no copyright line";
  const auto holder = notice_at + notice.size();
  const auto holder_end = licence.find('\n', holder);
  const std::string copyright = ReadFile(copyright_file);
  EXPECT_TRUE(copyright.starts_with(
      "Format: "
      "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
      << copyright;
  EXPECT_NE(copyright.find("\n\nFiles: *\nCopyright: " +
                           licence.substr(holder, holder_end - holder) +
                           "\nLicense: Expat\n"),
            std::string::npos)
      << copyright;
  EXPECT_EQ(LicenceText(copyright, "Expat"), licence.substr(holder_end + 2));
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

void ExpectDesktopLayout(const fs::path& usr) {
  std::set<std::string> expected = {kProgram, kDesktopEntry, kMetainfo,
                                    kManPage, kCopyright,    kChangelog};
  for (const unsigned size : kIconSizes) expected.insert(IconPath(size));
  std::set<std::string> found;
  for (const fs::directory_entry& entry :
       fs::recursive_directory_iterator(usr)) {
    if (!entry.is_directory()) {
      found.insert(fs::relative(entry.path(), usr).string());
    }
  }
  EXPECT_EQ(found, expected);

  const fs::path program = usr / kProgram;
  EXPECT_NE(fs::status(program).permissions() & fs::perms::others_exec,
            fs::perms::none)
      << kProgram << " is not executable for all";

  const fs::path desktop = usr / kDesktopEntry;
  const std::vector<std::string> validate = {"desktop-file-validate",
                                             desktop.string()};
  const Outcome validated = RunCommand(validate);
  EXPECT_TRUE(validated.exit_code == 0 && validated.out.empty() &&
              validated.err.empty())
      << Describe(validate, validated);
  // A desktop starts the program by its name on PATH and finds the icon by
  // its name in the theme.
  const auto entry = ReadDesktopEntry(desktop);
  EXPECT_EQ(ValueOf(entry, "Exec"), program.filename().string());
  EXPECT_EQ(ValueOf(entry, "Icon"), fs::path(IconPath(16)).stem().string());

  for (const unsigned size : kIconSizes) {
    EXPECT_EQ(PngSize(usr / IconPath(size)), (Size{size, size}))
        << IconPath(size);
  }

  // The tree's AppStream data, and the desktop entry it launches. Its ID is
  // the desktop entry's, which is not a reverse domain name: the one
  // warning, told as a note.
  const std::vector<std::string> appstream = {
      "appstreamcli",
      "validate-tree",
      "--no-net",
      "--pedantic",
      "--override=cid-desktopapp-is-not-rdns=info",
      usr.parent_path().string()};
  const Outcome checked = RunCommand(appstream);
  EXPECT_EQ(checked.exit_code, 0) << Describe(appstream, checked);

  // In a locale every system has, so that only the page can give warnings.
  const std::vector<std::string> man = {"env", "LC_ALL=C.UTF-8",
                                        "man", "--warnings",
                                        "-l",  (usr / kManPage).string()};
  const Outcome rendered = RunCommand(man);
  EXPECT_TRUE(rendered.exit_code == 0 && rendered.err.empty())
      << Describe(man, rendered);

  ExpectLicenceOf(usr / kCopyright);
}

}  // namespace package_test
