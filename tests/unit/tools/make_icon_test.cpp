// make_icon against the icon files committed under resources/, compared by
// their pixels: libpng's bytes depend on the zlib it was built with.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawn/png_image.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using platform::drawn::DecodePng;
using platform::drawn::IconImage;

constexpr std::array<int, 6> kSizes = {256, 128, 64, 48, 32, 16};
const fs::path kResources = SPHERE_RESOURCES_DIR;

Bytes ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path.string());
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

std::string PngName(int size) {
  return "sphere-" + std::to_string(size) + ".png";
}

void ExpectSamePixels(const IconImage& a, const IconImage& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_TRUE(a.argb == b.argb) << "the pixels differ";
}

class MakeIconTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sphere-icon-test-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `program` with `args` (already quoted), stderr to a file; returns
  // the exit status.
  int Run(const std::string& program, const std::string& args) {
    const std::string command =
        "'" + program + "' " + args + " 2>'" + (dir_ / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Run(const std::string& args) { return Run(SPHERE_MAKE_ICON, args); }
  std::string Stderr() {
    const Bytes b = ReadFile(dir_ / "stderr");
    return std::string(b.begin(), b.end());
  }

  fs::path dir_;
};

TEST_F(MakeIconTool, WritesThePixelsOfTheCommittedPngs) {
  const fs::path out = dir_ / "out";
  ASSERT_EQ(Run("'" + out.string() + "'"), 0) << Stderr();
  EXPECT_EQ(Stderr(), "");
  for (const int n : kSizes) {
    SCOPED_TRACE(n);
    const IconImage fresh = DecodePng(ReadFile(out / "icons" / PngName(n)));
    ExpectSamePixels(fresh,
                     DecodePng(ReadFile(kResources / "icons" / PngName(n))));
    EXPECT_EQ(fresh.width, n);
  }
}

TEST_F(MakeIconTool, TheCommittedIcoHoldsTheSameImages) {
  // icotool, which packed it, takes it apart again: one PNG per image, in
  // the file's order, named sphere_<index>_<w>x<h>x<bits>.png.
  ASSERT_EQ(Run(SPHERE_ICOTOOL, "-x -o '" + dir_.string() + "' '" +
                                    (kResources / "sphere.ico").string() + "'"),
            0)
      << Stderr();
  for (std::size_t i = 0; i < kSizes.size(); ++i) {
    const int n = kSizes[i];
    SCOPED_TRACE(n);
    const std::string size = std::to_string(n);
    const fs::path image = dir_ / ("sphere_" + std::to_string(i + 1) + "_" +
                                   size + "x" + size + "x32.png");
    ASSERT_TRUE(fs::exists(image)) << image;
    ExpectSamePixels(DecodePng(ReadFile(image)),
                     DecodePng(ReadFile(kResources / "icons" / PngName(n))));
  }
}

void ExpectOneLine(const std::string& text) {
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
}

TEST_F(MakeIconTool, RejectsBadArguments) {
  for (const char* args : {"", "a b", "''"}) {
    EXPECT_EQ(Run(args), 1) << args;
    ExpectOneLine(Stderr());
  }
}

TEST_F(MakeIconTool, ReportsAWriteFailure) {
  // A regular file where the output folder should be.
  const fs::path blocker = dir_ / "blocker";
  std::ofstream(blocker) << "x";
  EXPECT_EQ(Run("'" + blocker.string() + "'"), 1);
  ExpectOneLine(Stderr());
  EXPECT_NE(Stderr().find(blocker.string()), std::string::npos) << Stderr();

  // An existing icons/ folder whose PNG name is taken by a folder.
  const fs::path out = dir_ / "out";
  fs::create_directories(out / "icons" / "sphere-256.png");
  EXPECT_EQ(Run("'" + out.string() + "'"), 1);
  ExpectOneLine(Stderr());
  EXPECT_NE(Stderr().find("sphere-256.png"), std::string::npos) << Stderr();
}

}  // namespace
