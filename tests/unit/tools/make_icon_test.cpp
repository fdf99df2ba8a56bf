// make_icon against the icon files committed under resources/, compared by
// their pixels: libpng's bytes depend on the zlib it was built with.
#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "png_icon.h"
#include "tool_test.h"

namespace {

namespace fs = std::filesystem;
using icon_tools::DecodePng;
using icon_tools::IconImage;
using tool_test::ExpectOneLine;
using tool_test::ReadFile;

constexpr std::array<int, 6> kSizes = {256, 128, 64, 48, 32, 16};
const fs::path kResources = SPHERE_RESOURCES_DIR;

std::string PngName(int size) {
  return "sphere-" + std::to_string(size) + ".png";
}

void ExpectSamePixels(const IconImage& a, const IconImage& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_TRUE(a.argb == b.argb) << "the pixels differ";
}

class MakeIconTool : public tool_test::ToolTest {
 protected:
  using ToolTest::Run;
  int Run(const std::string& args) { return Run(SPHERE_MAKE_ICON, args); }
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
