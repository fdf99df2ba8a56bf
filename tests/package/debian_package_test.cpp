// The Debian package CPack makes from this build, unpacked into a scratch
// root with dpkg-deb -x (which, unlike dpkg --root, runs no maintainer
// scripts and leaves every package database alone): its control fields,
// what lintian says of it, its files, and its program on a private X
// server and as a Wayland client of weston.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/harness/picture.h"
#include "e2e/harness/sphere_program.h"
#include "package/desktop_layout.h"
#include "package/run.h"
#include "package/scratch_dir.h"

// Xlib after GoogleTest: its macros (None, Bool) break gtest's names.
#include <X11/Xutil.h>

namespace package_test {
namespace {

namespace fs = std::filesystem;

// What the package must depend on: every library the program links.
constexpr const char* kLibraryPackages[] = {"libc6",
                                            "libstdc++6",
                                            "libx11-6",
                                            "libx11-xcb1",
                                            "libxcb1",
                                            "libxft2",
                                            "libsystemd0",
                                            "libwayland-client0",
                                            "libwayland-cursor0",
                                            "libxkbcommon0",
                                            "libdecor-0-0",
                                            "libfreetype6"};

// "Name: value" lines, as dpkg-deb -f prints them.
std::map<std::string, std::string> ControlFields(const std::string& text) {
  std::map<std::string, std::string> fields;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto colon = line.find(": ");
    if (colon != std::string::npos) {
      fields[line.substr(0, colon)] = line.substr(colon + 2);
    }
  }
  return fields;
}

// The package names in a Depends field, without their versions.
std::vector<std::string> PackageNames(const std::string& depends) {
  std::vector<std::string> names;
  std::istringstream in(depends);
  for (std::string item; std::getline(in, item, ',');) {
    std::istringstream words(item);
    std::string name;
    words >> name;
    names.push_back(name);
  }
  return names;
}

// The class part of the window's WM_CLASS, read on a connection of its own.
std::string WindowClass(const std::string& display_name, Window window) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return {};
  std::string name;
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint)) {
    if (hint.res_class) name = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  XCloseDisplay(display);
  return name;
}

// Lintian, its info and pedantic tags shown too, in a locale every system
// has, with a home of its own in `scratch` that is its temporary folder
// too (it leaves files there). It will not run as root, and CI runs as
// root: there it runs as nobody, the home nobody's, with a way through to
// the package.
std::vector<std::string> LintianCommand(const fs::path& deb,
                                        const fs::path& scratch) {
  const fs::path home = scratch / "lintian-home";
  fs::create_directory(home);
  std::vector<std::string> argv = {
      "env",       "LC_ALL=C.UTF-8", "TMPDIR=" + home.string(),
      "lintian",   "--display-info", "--pedantic",
      deb.string()};
  if (geteuid() != 0) return argv;
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) throw std::runtime_error("no user nobody to run lintian as");
  if (chown(home.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
    throw std::runtime_error("cannot give " + home.string() + " to nobody");
  }
  for (const fs::path& dir : {scratch, deb.parent_path()}) {
    fs::permissions(dir, fs::perms::others_exec, fs::perm_options::add);
  }
  fs::permissions(deb, fs::perms::others_read, fs::perm_options::add);
  // Started in its home: lintian goes back to where it was started, and
  // nobody may not enter the build folder.
  argv.insert(argv.begin() + 1,
              {"--chdir=" + home.string(), "HOME=" + home.string()});
  argv.insert(argv.begin(),
              {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
               "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"});
  return argv;
}

fs::path OnlyDebIn(const fs::path& dir) {
  fs::path deb;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".deb") continue;
    if (!deb.empty()) return {};
    deb = entry.path();
  }
  return deb;
}

TEST(DebianPackageTest, UnpacksIntoARootWhoseProgramDrawsAndClosesCleanly) {
  // In the temporary folder, where nobody can reach the package.
  const ScratchDir scratch(fs::temp_directory_path());
  const fs::path packages = scratch.path() / "packages";
  const fs::path root = scratch.path() / "root";

  const std::vector<std::string> pack = {SPHERE_CPACK,
                                         "-G",
                                         "DEB",
                                         "--config",
                                         SPHERE_BUILD_DIR "/CPackConfig.cmake",
                                         "-B",
                                         packages.string()};
  const Outcome packed = RunCommand(pack);
  ASSERT_EQ(packed.exit_code, 0) << Describe(pack, packed);
  const fs::path deb = OnlyDebIn(packages);
  ASSERT_FALSE(deb.empty()) << "not exactly one .deb in " << packages;

  const std::vector<std::string> fields = {
      "dpkg-deb", "-f",      deb.string(), "Package",
      "Version",  "Depends", "Recommends", "Homepage"};
  const Outcome control = RunCommand(fields);
  ASSERT_EQ(control.exit_code, 0) << Describe(fields, control);
  auto field = ControlFields(control.out);
  EXPECT_EQ(field["Package"], "sphere");
  EXPECT_EQ(field["Version"], SPHERE_VERSION);
  // The captions' font, which the program can do without.
  EXPECT_EQ(field["Recommends"], "fonts-dejavu-core");
  // The project has no public page to name.
  EXPECT_EQ(field.count("Homepage"), 0u) << field["Homepage"];
  const std::vector<std::string> depends = PackageNames(field["Depends"]);
  for (const std::string library : kLibraryPackages) {
    EXPECT_NE(std::find(depends.begin(), depends.end(), library), depends.end())
        << "Depends: " << field["Depends"] << " lacks " << library;
  }

  const std::vector<std::string> lintian = LintianCommand(deb, scratch.path());
  const Outcome linted = RunCommand(lintian);
  EXPECT_TRUE(linted.exit_code == 0 && linted.out.empty() && linted.err.empty())
      << Describe(lintian, linted);

  const std::vector<std::string> unpack = {"dpkg-deb", "-x", deb.string(),
                                           root.string()};
  const Outcome unpacked = RunCommand(unpack);
  ASSERT_EQ(unpacked.exit_code, 0) << Describe(unpack, unpacked);
  ExpectDesktopLayout(root / "usr");

  e2e::SphereProgram sphere(
      {{(root / "usr/bin/sphere").string()}, e2e::EnvironmentWith({})});
  // A dock matches the window to its desktop entry by this class.
  EXPECT_EQ(
      WindowClass(sphere.server.DisplayName(), sphere.form),
      ReadDesktopEntry(
          root / "usr/share/applications/sphere.desktop")["StartupWMClass"]);
  sphere.ClickDraw();
  EXPECT_EQ(sphere.WaitForDrawingArea(e2e::DrawnPicture()), "");
  sphere.x.RequestClose(sphere.form);
  EXPECT_EQ(sphere.process.WaitForExit(e2e::kExitTimeout), 0)
      << "stderr: " << sphere.process.Stderr();
  EXPECT_EQ(sphere.process.Stderr(), "");

  // And on Wayland, under weston.
  e2e::SphereOptions on_wayland;
  on_wayland.wayland = true;
  e2e::SphereProgram wayland(
      {{(root / "usr/bin/sphere").string()}, e2e::EnvironmentWith({})},
      on_wayland);
  wayland.ClickDraw();
  EXPECT_EQ(wayland.WaitForDrawingArea(e2e::DrawnPicture()), "")
      << "on Wayland";
  wayland.RequestClose();
  EXPECT_EQ(wayland.process.WaitForExit(e2e::kExitTimeout), 0)
      << "stderr: " << wayland.process.Stderr();
  EXPECT_EQ(wayland.process.Stderr(), "");
}

}  // namespace
}  // namespace package_test
