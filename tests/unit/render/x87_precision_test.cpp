#include "render/x87_precision.h"

#ifdef SPHERE_HAS_X87

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "fingerprint.h"
#include "render/extended.h"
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
  Fingerprint fingerprint;
};

// Draws the sphere, keeping the first depth and a fingerprint of the bits
// of every point. Out of line so that it runs under the control word the
// caller set.
[[gnu::noinline]] Drawing Draw() {
  Drawing d;
  render::DrawSphere([&d](double x, double y, double z) {
    if (d.first_depth < 0) d.first_depth = z;
    d.fingerprint.Add(x, y, z);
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

TEST_F(X87Precision, TheGuardSetsOnlyThePrecisionAndPutsTheWordBack) {
  const struct {
    const char* what;
    std::uint16_t before, inside;
  } cases[] = {
      {"53 bits, as Windows starts a thread", 0x027f, 0x037f},
      {"24 bits", 0x007f, 0x037f},
      {"already 64 bits", 0x037f, 0x037f},
      {"53 bits, rounding toward zero", 0x0e7f, 0x0f7f},
  };
  for (const auto& c : cases) {
    render::SetX87ControlWord(c.before);
    std::uint16_t inside = 0;
    {
      const render::X87ExtendedPrecision precision;
      inside = X87ControlWord();
    }
    const std::uint16_t after = X87ControlWord();
    render::SetX87ControlWord(0x037f);
    EXPECT_EQ(inside, c.inside) << c.what;
    EXPECT_EQ(after, c.before) << c.what;
  }
}

// The depth of the first point drawn, as the Draw command works it out.
[[gnu::noinline]] double FirstDepth() {
  volatile double x = -0.997, y = -0.07599999999999918;
  const render::Extended rest = render::Extended{1} - render::Extended{x} * x;
  return static_cast<double>(std::sqrt(rest - render::Extended{y} * y));
}

TEST_F(X87Precision, DecidesTheDepthsAndIsPutRight) {
  if constexpr (!render::kHasExtended) {
    GTEST_SKIP() << "long double is not the 80-bit format here: the picture "
                    "is drawn in plain double";
  }
  // Near the rim 1 - x x - y y cancels, and 53 bits lose the depth's last
  // digits there (not enough to move a pixel).
  render::SetX87ControlWord(0x027f);
  const double at53 = FirstDepth();
  render::SetX87ControlWord(0x037f);
  EXPECT_EQ(FirstDepth(), 0.014662878298619616);
  EXPECT_NE(at53, 0.014662878298619616) << "53 bits, same depth";

  // Lowered to 53 bits, the Draw command still draws at 64: every
  // coordinate of all 349046 points, as drawn on x86-64 Linux.
  render::SetX87ControlWord(0x027f);
  const Drawing drawn = Draw();
  EXPECT_EQ(X87ControlWord(), 0x027f) << "the caller's word is back";
  render::SetX87ControlWord(0x037f);
  EXPECT_EQ(drawn.first_depth, 0.014662878298619616);
  EXPECT_EQ(drawn.fingerprint.value, 0x42698c077e430a7du);
}

}  // namespace

#endif
