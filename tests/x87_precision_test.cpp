#include "render/x87_precision.h"

#ifdef SPHERE_HAS_X87

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>

#include "render/sphere.h"

namespace {

using render::kX87PrecisionMask;
using render::X87ControlWord;

// Puts back the control word a test changes.
class X87Precision : public testing::Test {
 protected:
  void TearDown() override { render::SetX87ControlWord(saved_); }

 private:
  const std::uint16_t saved_ = X87ControlWord();
};

struct Drawing {
  double first_depth = -1;
  std::uint64_t fingerprint = 14695981039346656037u;
};

// Draws the sphere, keeping the first depth and a fingerprint of the bits
// of every point. Out of line so that it runs under the control word the
// caller set.
[[gnu::noinline]] Drawing Draw() {
  Drawing d;
  render::DrawSphere([&d](double x, double y, double z) {
    if (d.first_depth < 0) d.first_depth = z;
    for (double v : {x, y, z}) {
      d.fingerprint =
          (d.fingerprint ^ std::bit_cast<std::uint64_t>(v)) * 1099511628211u;
    }
  });
  return d;
}

TEST_F(X87Precision, IsSixtyFourBitsWhereTheTestsRun) {
  // The state the C runtime gives the main thread, as the program gets it:
  // 64 bits, rounding to nearest, every exception masked.
  const std::uint16_t word = X87ControlWord();
  EXPECT_EQ(word & kX87PrecisionMask, render::kX87Precision64)
      << std::hex << "control word 0x" << word;
  EXPECT_EQ(word, 0x037f) << std::hex << "control word 0x" << word;
}

TEST_F(X87Precision, UseExtendedPrecisionSetsOnlyThePrecision) {
  const struct {
    const char* what;
    std::uint16_t before, after;
  } cases[] = {
      {"53 bits, as Windows starts a thread", 0x027f, 0x037f},
      {"24 bits", 0x007f, 0x037f},
      {"already 64 bits", 0x037f, 0x037f},
      {"53 bits, rounding toward zero", 0x0e7f, 0x0f7f},
  };
  for (const auto& c : cases) {
    render::SetX87ControlWord(c.before);
    render::UseX87ExtendedPrecision();
    const std::uint16_t after = X87ControlWord();
    render::SetX87ControlWord(0x037f);
    EXPECT_EQ(after, c.after) << c.what;
  }
}

TEST_F(X87Precision, DecidesTheDepthsAndIsPutRight) {
  // Near the rim 1 - x x - y y cancels, and 53 bits lose the depth's last
  // digits there (not enough to move a pixel).
  render::SetX87ControlWord(0x027f);
  const Drawing at53 = Draw();
  render::UseX87ExtendedPrecision();
  const Drawing at64 = Draw();

  EXPECT_EQ(at64.first_depth, 0.014662878298619616);
  EXPECT_NE(at53.first_depth, at64.first_depth) << "53 bits, same depth";
  // Every coordinate of all 349046 points, as drawn on x86-64 Linux.
  EXPECT_EQ(at64.fingerprint, 0x42698c077e430a7du);
}

}  // namespace

#endif
