/*
 * Checks the icon reader, the committed icon files and the make_icon tool against one another. The
 * committed .ico is decoded and tested for its sizes, look and agreement with the separate PNGs,
 * and on Unix the tool is run in a temporary folder and its output compared byte for byte. The
 * other tests feed ReadIconFile with files built in memory: small builders nest pixel data in zlib
 * streams, those in PNG chunks or DIBs, and these in an .ico. Good files must decode to exact
 * pixels; damaged ones must throw std::runtime_error, which the table of malformed files further
 * holds to one prefixed line.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__unix__)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/x11/icon_file.h"
#include "tools/byte_writer.h"

#ifndef SPHERE_MAKE_ICON
#error "SPHERE_MAKE_ICON must name the make_icon executable"
#endif
#ifndef SPHERE_RESOURCES_DIR
#error "SPHERE_RESOURCES_DIR must name the committed resources/ folder"
#endif

namespace {

namespace fs = std::filesystem;
using byte_writer::Bytes;
using byte_writer::PutBE32;
using byte_writer::PutLE16;
using byte_writer::PutLE32;
using platform::x11::IconImage;
using platform::x11::ReadIconFile;

// The order counts: entry i of the committed .ico is compared with kSizes[i], so the largest image
// has to come first in the file.
constexpr std::array<int, 6> kSizes = {256, 128, 64, 48, 32, 16};

// A file that cannot be opened throws, so a missing resource fails the test that needs it instead
// of passing for an empty file.
Bytes ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path.string());
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

const fs::path kResources = SPHERE_RESOURCES_DIR;

// Pixels are packed as 0xAARRGGBB: 0x04010203 has alpha 4, red 1, green 2 and blue 3.
std::uint32_t Alpha(std::uint32_t argb) { return argb >> 24; }
std::uint32_t Red(std::uint32_t argb) { return (argb >> 16) & 0xFF; }
std::uint32_t Green(std::uint32_t argb) { return (argb >> 8) & 0xFF; }
std::uint32_t Blue(std::uint32_t argb) { return argb & 0xFF; }

// Rows are stored top first without padding. Nothing checks the range, so x and y must lie inside
// the image.
std::uint32_t At(const IconImage& image, int x, int y) {
  return image.argb[static_cast<std::size_t>(y) * image.width + x];
}

// --- Builders for hand-made files -------------------------------------

// An .ico whose entries hold `payloads` in order.
Bytes Ico(const std::vector<Bytes>& payloads) {
  Bytes out;
  PutLE16(out, 0);
  PutLE16(out, 1);
  PutLE16(out, static_cast<std::uint32_t>(payloads.size()));
  // The first payload follows the 6-byte header and one 16-byte directory entry for each payload:
  // it starts at byte 22 with one payload, at 38 with two.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * payloads.size());
  for (const Bytes& p : payloads) {
    // Width and height are left 0 whatever the payload holds, so the tests that expect other sizes
    // pass only if the reader takes them from the payload itself. The malformed cases patch the
    // size at byte 8 of an entry and the offset at byte 12.
    out.insert(out.end(), {0, 0, 0, 0});
    PutLE16(out, 1);
    PutLE16(out, 32);
    PutLE32(out, static_cast<std::uint32_t>(p.size()));
    PutLE32(out, offset);
    offset += static_cast<std::uint32_t>(p.size());
  }
  // The payloads must follow in the order of their entries and with no gap, or the offsets written
  // above would be wrong.
  for (const Bytes& p : payloads) out.insert(out.end(), p.begin(), p.end());
  return out;
}

void PutChunk(Bytes& out, const std::string& type, const Bytes& data) {
  PutBE32(out, static_cast<std::uint32_t>(data.size()));
  // The length counts the data alone, but the CRC covers the type and the data, so the two are
  // joined before it is taken.
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBE32(out, static_cast<std::uint32_t>(
                   crc32(0L, typed.data(), static_cast<uInt>(typed.size()))));
}

// The defaults describe what the good files use: 8 bits a sample, colour type 6 (RGBA) and no
// interlacing. The malformed cases change one of them at a time.
Bytes Ihdr(std::uint32_t width, std::uint32_t height, std::uint8_t depth = 8,
           std::uint8_t colour = 6, std::uint8_t interlace = 0) {
  Bytes h;
  PutBE32(h, width);
  PutBE32(h, height);
  // The two zeros are the compression and filter methods, for which PNG defines no other value.
  // The data comes to 13 bytes, so the whole chunk takes 25.
  h.insert(h.end(), {depth, colour, 0, 0, interlace});
  return h;
}

Bytes Zlib(const Bytes& data) {
  // compress2 reads size as the room in the buffer and overwrites it with the bytes used, hence
  // the resize after the call.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(),
                      static_cast<uLong>(data.size()), 9),
            Z_OK);
  out.resize(size);
  return out;
}

// A PNG made of the given chunks: IHDR first, IEND added at the end.
Bytes Png(const Bytes& ihdr, const std::vector<Bytes>& idats,
          bool with_end = true) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(out, "IHDR", ihdr);
  for (const Bytes& d : idats) PutChunk(out, "IDAT", d);
  if (with_end) PutChunk(out, "IEND", {});
  return out;
}

// A 32-bpp DIB as an .ico stores it.
Bytes Dib(std::int32_t width, std::int32_t header_height, std::uint16_t bpp,
          std::size_t data_bytes) {
  // header_height is written as given: an .ico counts the colour rows and the mask rows together,
  // so an image 2 pixels high needs 4 here. data_bytes must cover both parts for a good file, and
  // a caller that appends its own pixels passes 0.
  Bytes out;
  PutLE32(out, 40);
  PutLE32(out, static_cast<std::uint32_t>(width));
  PutLE32(out, static_cast<std::uint32_t>(header_height));
  PutLE16(out, 1);
  PutLE16(out, bpp);
  // These six zero fields fill the header up to its 40 bytes. The first, at byte 16, is the
  // compression, which the "dib compressed" case overwrites.
  for (int i = 0; i < 6; ++i) PutLE32(out, 0);
  out.resize(out.size() + data_bytes, 0);
  return out;
}

// --- The committed icon -----------------------------------------------

TEST(CommittedIcon, HoldsSixSizesWithTheLargestAsPng) {
  const Bytes file = ReadFile(kResources / "sphere.ico");
  const std::vector<IconImage> images = ReadIconFile(file);
  ASSERT_EQ(images.size(), kSizes.size());
  for (std::size_t i = 0; i < kSizes.size(); ++i) {
    SCOPED_TRACE(kSizes[i]);
    EXPECT_EQ(images[i].width, kSizes[i]);
    EXPECT_EQ(images[i].height, kSizes[i]);
    EXPECT_EQ(images[i].argb.size(),
              static_cast<std::size_t>(kSizes[i]) * kSizes[i]);

    // The directory entry: 0 means 256; the payload's first bytes tell a
    // PNG ("\x89PNG") from a DIB (header size 40).
    const std::size_t entry = 6 + 16 * i;
    // A directory entry has one byte for each side, which cannot hold 256.
    const int listed = kSizes[i] == 256 ? 0 : kSizes[i];
    EXPECT_EQ(file[entry], listed);
    EXPECT_EQ(file[entry + 1], listed);
    const std::uint32_t offset = file[entry + 12] | file[entry + 13] << 8 |
                                 file[entry + 14] << 16 |
                                 file[entry + 15] << 24;
    // Stops the test before the payload's first bytes are read if the offset points outside the
    // file.
    ASSERT_LT(offset + 4u, file.size());
    if (kSizes[i] == 256) {
      EXPECT_EQ(file[offset], 0x89);
      EXPECT_EQ(file[offset + 1], 'P');
    } else {
      // The header size is little-endian, so 40 is stored as the byte 40 followed by zeros.
      EXPECT_EQ(file[offset], 40);
      EXPECT_EQ(file[offset + 1], 0);
    }
  }
}

TEST(CommittedIcon, IsALitBlueDiscOnTransparency) {
  const std::vector<IconImage> images =
      ReadIconFile(ReadFile(kResources / "sphere.ico"));
  ASSERT_EQ(images.size(), kSizes.size());
  for (const IconImage& image : images) {
    SCOPED_TRACE(image.width);
    // For an even n, c is the pixel just right of and below the middle: 8 in the 16-pixel image.
    const int n = image.width, c = n / 2;
    EXPECT_EQ(Alpha(At(image, 0, 0)), 0u);
    EXPECT_EQ(Alpha(At(image, n - 1, 0)), 0u);
    EXPECT_EQ(Alpha(At(image, 0, n - 1)), 0u);
    EXPECT_EQ(Alpha(At(image, n - 1, n - 1)), 0u);
    EXPECT_EQ(Alpha(At(image, c, c)), 255u);
    // The disc touches all four sides of its square.
    EXPECT_GT(Alpha(At(image, c, 0)), 0u);
    EXPECT_GT(Alpha(At(image, 0, c)), 0u);
    EXPECT_GT(Alpha(At(image, c, n - 1)), 0u);
    EXPECT_GT(Alpha(At(image, n - 1, c)), 0u);

    std::uint64_t blue = 0, other = 0;
    std::uint32_t brightest = 0;
    int bright_x = 0, bright_y = 0;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const std::uint32_t px = At(image, x, y);
        // The colour of a fully transparent pixel never shows, so it does not count towards the
        // sums.
        if (Alpha(px) == 0) continue;
        blue += Blue(px);
        other += Red(px) + Green(px);
        // Pixels of the soft edge are left out of the search for the highlight. The comparison is
        // strict, so among equally bright pixels the first one met, row by row from the top, is
        // kept.
        if (Alpha(px) == 255 && Blue(px) > brightest) {
          brightest = Blue(px);
          bright_x = x;
          bright_y = y;
        }
      }
    }
    EXPECT_GT(blue, 0u);
    EXPECT_EQ(other, 0u) << "pure blue shades only";
    // The light stands at +x, +y: the highlight is in the bottom-right
    // quarter, and shading runs from bright to dark.
    EXPECT_GT(brightest, 240u);
    EXPECT_GT(bright_x, c);
    EXPECT_GT(bright_y, c);
    // Compares a point towards the top left, away from the light, with the centre: (3, 3) with (8,
    // 8) at 16 pixels, (51, 51) with (128, 128) at 256.
    EXPECT_LT(Blue(At(image, n / 5, n / 5)), Blue(At(image, c, c)));
  }
}

TEST(CommittedIcon, PngsMatchTheIconsImages) {
  const std::vector<IconImage> images =
      ReadIconFile(ReadFile(kResources / "sphere.ico"));
  ASSERT_EQ(images.size(), kSizes.size());
  for (std::size_t i = 0; i < kSizes.size(); ++i) {
    SCOPED_TRACE(kSizes[i]);
    const fs::path png =
        kResources / "icons" / ("sphere-" + std::to_string(kSizes[i]) + ".png");
    // The reader takes .ico files, so the bare PNG is wrapped in one with a single entry. Pixels
    // are compared, not bytes, because the .ico stores its smaller images as DIBs; the two
    // decoding paths thereby check each other.
    const std::vector<IconImage> alone = ReadIconFile(Ico({ReadFile(png)}));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].width, kSizes[i]);
    EXPECT_EQ(alone[0].height, kSizes[i]);
    EXPECT_EQ(alone[0].argb, images[i].argb);
  }
}

// --- The tool ---------------------------------------------------------

#if defined(__unix__)
class MakeIconTool : public ::testing::Test {
 protected:
  // The process id keeps test programs that run at the same time apart. Tests within one process
  // share the path, so leftovers are removed before the folder is made.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sphere-icon-test-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs make_icon with `args` (already quoted), stderr to a file; returns
  // the exit status.
  int Run(const std::string& args) {
    // The shell empties the stderr file on each run, so Stderr() gives the output of the latest
    // Run and throws if there was none.
    const std::string command = std::string("'") + SPHERE_MAKE_ICON + "' " +
                                args + " 2>'" + (dir_ / "stderr").string() +
                                "'";
    const int status = std::system(command.c_str());
    // An end by a signal gives -1, which no test expects, so a crash cannot pass for a clean
    // refusal with status 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Stderr() {
    const Bytes b = ReadFile(dir_ / "stderr");
    return std::string(b.begin(), b.end());
  }

  fs::path dir_;
};

TEST_F(MakeIconTool, WritesTheCommittedFilesByteForByte) {
  const fs::path out = dir_ / "out";
  // The output folder does not exist yet, so the tool has to create it along with icons/ inside
  // it.
  ASSERT_EQ(Run("'" + out.string() + "'"), 0) << Stderr();
  EXPECT_EQ(Stderr(), "");
  std::vector<std::string> files = {"sphere.ico"};
  for (const int n : kSizes) {
    files.push_back("icons/sphere-" + std::to_string(n) + ".png");
  }
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const Bytes fresh = ReadFile(out / name);
    const Bytes committed = ReadFile(kResources / name);
    // The sizes are compared first because a mismatch then prints two numbers; the contents go
    // through EXPECT_TRUE, which keeps a failure from dumping the bytes.
    EXPECT_EQ(fresh.size(), committed.size());
    EXPECT_TRUE(fresh == committed) << "rerun make_icon into resources/";
  }
}

// The first newline must also be the last character, which rules out both a second line and an
// unfinished one. The ASSERT leaves just this function, and it has to come first because back()
// needs a non-empty string.
void ExpectOneLine(const std::string& text) {
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
}

TEST_F(MakeIconTool, RejectsBadArguments) {
  // In turn: no argument, two arguments (the shell splits the unquoted words) and one that is
  // empty.
  EXPECT_EQ(Run(""), 1);
  ExpectOneLine(Stderr());
  EXPECT_EQ(Run("a b"), 1);
  ExpectOneLine(Stderr());
  EXPECT_EQ(Run("''"), 1);
  ExpectOneLine(Stderr());
}

TEST_F(MakeIconTool, ReportsAWriteFailure) {
  // A regular file where the output folder should be.
  const fs::path blocker = dir_ / "blocker";
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // tool runs.
  std::ofstream(blocker) << "x";
  EXPECT_EQ(Run("'" + blocker.string() + "'"), 1);
  ExpectOneLine(Stderr());
  EXPECT_NE(Stderr().find(blocker.string()), std::string::npos) << Stderr();

  // An existing icons/ folder whose PNG name is taken by a folder.
  const fs::path out = dir_ / "out";
  // A folder in the place of the file makes the write fail even for root, whom file permissions
  // would not stop.
  fs::create_directories(out / "icons" / "sphere-256.png");
  EXPECT_EQ(Run("'" + out.string() + "'"), 1);
  ExpectOneLine(Stderr());
  EXPECT_NE(Stderr().find("sphere-256.png"), std::string::npos) << Stderr();
}
#endif

// --- The decoder on hand-made input ------------------------------------

TEST(ReadIconFile, UndoesAllFivePngFilters) {
  // Six rows let every filter type from 0 to 4 appear once, with a plain row after the last of
  // them.
  constexpr int kW = 3, kH = 6;
  // Straight RGBA pixels with enough variety to exercise every predictor.
  std::vector<std::array<std::uint8_t, 4>> px;
  for (int i = 0; i < kW * kH; ++i) {
    // The casts wrap modulo 256, which scatters the values: the red of pixel 7 is 7 * 37 + 11 =
    // 270, stored as 14.
    px.push_back({static_cast<std::uint8_t>(i * 37 + 11),
                  static_cast<std::uint8_t>(250 - i * 13),
                  static_cast<std::uint8_t>(i * i * 7),
                  static_cast<std::uint8_t>(i * 91 + 3)});
  }
  // Neighbours left of or above the image count as 0, as PNG filtering demands. The result is an
  // int so that the sums and differences below do not wrap early.
  auto sample = [&](int x, int y, int k) -> int {
    if (x < 0 || y < 0) return 0;
    return px[static_cast<std::size_t>(y) * kW + x][k];
  };
  Bytes raw;
  for (int y = 0; y < kH; ++y) {
    const int filter = y % 5;  // rows 0..4 use filters 0..4, row 5 uses 0
    raw.push_back(static_cast<std::uint8_t>(filter));
    for (int x = 0; x < kW; ++x) {
      for (int k = 0; k < 4; ++k) {
        const int a = sample(x - 1, y, k), b = sample(x, y - 1, k),
                  c = sample(x - 1, y - 1, k);
        int pred = 0;
        if (filter == 1) pred = a;
        if (filter == 2) pred = b;
        // The sum must keep its ninth bit before it is halved: 200 and 101 give 150, while a sum
        // cut to 8 bits would give 22.
        if (filter == 3) pred = (a + b) / 2;
        if (filter == 4) {
          const int p = a + b - c;
          const int pa = std::abs(p - a), pb = std::abs(p - b),
                    pc = std::abs(p - c);
          // The Paeth predictor takes the neighbour nearest to a + b - c and settles ties in the
          // order a, b, c. With a = 50, b = 60 and c = 54, p is 56 and the distances are 6, 4 and
          // 2, so c is chosen.
          pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        }
        // The difference wraps modulo 256: a sample of 10 predicted as 20 is stored as 246, and
        // the decoder gets 10 back by adding 20 and wrapping again.
        raw.push_back(static_cast<std::uint8_t>(sample(x, y, k) - pred));
      }
    }
  }
  // Split the stream over two IDAT chunks, with an ancillary chunk before.
  const Bytes z = Zlib(raw);
  // The cut ignores the structure of the stream, so neither part can be inflated by itself: the
  // decoder has to treat both chunks as one stream.
  const std::size_t half = z.size() / 2;
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(png, "IHDR", Ihdr(kW, kH));
  // The lower-case first letter marks the chunk as ancillary, so a decoder may skip it; compare
  // the "ZZZZ" chunk among the malformed files.
  PutChunk(png, "tEXt", {'a', 0, 'b'});
  PutChunk(png, "IDAT", Bytes(z.begin(), z.begin() + half));
  PutChunk(png, "IDAT", Bytes(z.begin() + half, z.end()));
  PutChunk(png, "IEND", {});

  const std::vector<IconImage> images = ReadIconFile(Ico({png}));
  ASSERT_EQ(images.size(), 1u);
  ASSERT_EQ(images[0].width, kW);
  ASSERT_EQ(images[0].height, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const auto& p = px[static_cast<std::size_t>(y) * kW + x];
      // PNG stores red, green, blue, alpha; the decoded image holds alpha in the top byte, then
      // red, green and blue.
      const std::uint32_t want = std::uint32_t{p[3]} << 24 |
                                 std::uint32_t{p[0]} << 16 |
                                 std::uint32_t{p[1]} << 8 | p[2];
      EXPECT_EQ(At(images[0], x, y), want) << x << "," << y;
    }
  }
}

TEST(ReadIconFile, ReadsDibRowsBottomUp) {
  // 2 x 2: BGRA rows bottom-up, then two 4-byte mask rows.
  Bytes dib = Dib(2, 4, 32, 0);
  dib.insert(dib.end(), {1, 2, 3, 4, 5, 6, 7, 8,           // bottom row
                         9, 10, 11, 12, 13, 14, 15, 16});  // top row
  // A mask row has one bit a pixel but is padded to 4 bytes, so two rows take 8. All bits are 0,
  // which masks nothing.
  dib.resize(dib.size() + 8, 0);
  const std::vector<IconImage> images = ReadIconFile(Ico({dib}));
  ASSERT_EQ(images.size(), 1u);
  // The last row stored comes out first, and bytes 9, 10, 11, 12 (blue, green, red, alpha) become
  // 0x0C0B0A09.
  EXPECT_EQ(images[0].argb,
            (std::vector<std::uint32_t>{0x0C0B0A09, 0x100F0E0D,  // top row
                                        0x04030201, 0x08070605}));
}

TEST(ReadIconFile, UsesTheMaskWhenADibHasNoAlpha) {
  Bytes dib = Dib(2, 4, 32, 0);
  // Every fourth byte is 0. Read as alpha, that would make the whole image invisible, so the mask
  // decides instead.
  dib.insert(dib.end(), {1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 13, 14, 15, 0});
  // The highest bit belongs to the leftmost pixel: 0x80 masks x = 0 and 0x40 masks x = 1. A masked
  // pixel comes out as 0 with its colour dropped, the others get alpha 255.
  dib.insert(dib.end(), {0x40, 0, 0, 0,    // bottom row: right pixel masked
                         0x80, 0, 0, 0});  // top row: left pixel masked
  const std::vector<IconImage> images = ReadIconFile(Ico({dib}));
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].argb,
            (std::vector<std::uint32_t>{0x00000000, 0xFF0F0E0D,  // top row
                                        0xFF030201, 0x00000000}));
}

// --- Malformed input ----------------------------------------------------

struct Malformed {
  const char* name;
  Bytes file;
};

// Most cases start from a file that would decode and break one thing, so that the check meant for
// it has to catch it. A new case should keep its other lengths and fields valid, or an earlier
// check may reject it and hide the one under test.
std::vector<Malformed> MalformedFiles() {
  const Bytes real = ReadFile(kResources / "sphere.ico");
  // One pixel: the filter byte 0, then red 1, green 2, blue 3 and alpha 4.
  const Bytes good_png = Png(Ihdr(1, 1), {Zlib({0, 1, 2, 3, 4})});
  std::vector<Malformed> cases;
  auto add = [&](const char* name, Bytes file) {
    cases.push_back({name, std::move(file)});
  };

  add("empty", {});
  add("truncated header", {0, 0, 1});
  add("cursor, not icon", {0, 0, 2, 0, 1, 0});
  add("no images", {0, 0, 1, 0, 0, 0});
  // Six entries need 6 + 6 * 16 = 102 bytes; 40 bytes end inside the third entry.
  add("directory past the end", Bytes(real.begin(), real.begin() + 40));
  add("real icon cut in half",
      Bytes(real.begin(), real.begin() + real.size() / 2));
  add("real icon less its last byte", Bytes(real.begin(), real.end() - 1));
  {
    Bytes f = Ico({good_png});
    // Changes the offset from 22 to 240, beyond the end of this small file.
    f[6 + 12] = 0xF0;  // offset far past the end
    add("entry offset past the end", f);
  }
  {
    Bytes f = Ico({good_png});
    // Added to the offset 22 in 32 bits, this size would wrap round to 21 and seem to fit, so the
    // reader's bounds check must not overflow.
    f[6 + 8] = f[6 + 9] = f[6 + 10] = f[6 + 11] = 0xFF;  // 4 GiB entry
    add("entry size past the end", f);
  }
  {
    Bytes f = Ico({good_png});
    f[6 + 8] = f[6 + 9] = f[6 + 10] = f[6 + 11] = 0;
    add("empty entry", f);
  }
  {
    Bytes d = Dib(1, 2, 32, 8);
    d.resize(20);
    add("dib header cut short", Ico({d}));
  }
  // At 4 bytes a pixel one row would take 4,000,000,000 bytes, more than a signed 32-bit integer
  // holds.
  add("dib absurd width", Ico({Dib(1'000'000'000, 2, 32, 8)}));
  // The height is even, so the check for odd heights cannot be what rejects it.
  add("dib absurd height", Ico({Dib(1, 0x7FFFFFFE, 32, 8)}));
  add("dib negative width", Ico({Dib(-4, 8, 32, 64)}));
  add("dib negative height", Ico({Dib(2, -4, 32, 64)}));
  // Three rows cannot be split evenly into colour rows and mask rows.
  add("dib odd height", Ico({Dib(2, 3, 32, 64)}));
  add("dib 8 bpp", Ico({Dib(2, 4, 8, 64)}));
  add("dib pixels cut short", Ico({Dib(16, 32, 32, 16 * 16 * 4 - 1)}));
  // The 1024 bytes of pixels are complete, but the mask needs 16 rows of 4 bytes and lacks the
  // last one.
  add("dib mask cut short", Ico({Dib(16, 32, 32, 16 * 16 * 4 + 16 * 4 - 1)}));
  {
    Bytes d = Dib(2, 4, 32, 24);
    d[16] = 3;  // BI_BITFIELDS
    add("dib compressed", Ico({d}));
  }
  {
    Bytes d = Dib(2, 4, 32, 24);
    d[0] = 0xFF;
    d[1] = 0xFF;  // header claims 65535 bytes
    add("dib header size past the end", Ico({d}));
  }
  add("png signature only",
      Ico({Bytes(good_png.begin(), good_png.begin() + 8)}));
  // The cut falls after the signature, the chunk's length and type, and the 4 bytes of the width.
  add("png cut inside IHDR",
      Ico({Bytes(good_png.begin(), good_png.begin() + 20)}));
  add("png without IEND",
      Ico({Png(Ihdr(1, 1), {Zlib({0, 1, 2, 3, 4})}, false)}));
  {
    Bytes p = good_png;
    p[8 + 8 + 3] ^= 1;  // a bit of the width: the CRC no longer matches
    add("png bad crc", Ico({p}));
  }
  {
    Bytes p = good_png;
    p[8] = p[9] = p[10] = p[11] = 0xFF;  // IHDR length 4 GiB
    add("png chunk length absurd", Ico({p}));
  }
  // The pixel bytes, width times height times 4, exceed even a signed 64-bit integer, so the size
  // has to be checked before it is multiplied out.
  add("png absurd size", Ico({Png(Ihdr(0x7FFFFFFF, 0x7FFFFFFF), {Zlib({0})})}));
  add("png zero width", Ico({Png(Ihdr(0, 1), {Zlib({0})})}));
  // The data has the right length for this width, 1 + 2048 * 4 bytes, which leaves the size itself
  // as the reason to refuse.
  add("png 2048 wide", Ico({Png(Ihdr(2048, 1), {Zlib(Bytes(1 + 2048 * 4))})}));
  // Nine bytes are right for one pixel of four 16-bit samples and its filter byte, so the depth is
  // what must be refused.
  add("png 16-bit", Ico({Png(Ihdr(1, 1, 16), {Zlib(Bytes(9))})}));
  add("png rgb", Ico({Png(Ihdr(1, 1, 8, 2), {Zlib({0, 1, 2, 3})})}));
  add("png palette", Ico({Png(Ihdr(1, 1, 8, 3), {Zlib({0, 1})})}));
  add("png interlaced",
      Ico({Png(Ihdr(1, 1, 8, 6, 1), {Zlib({0, 1, 2, 3, 4})})}));
  add("png no image data", Ico({Png(Ihdr(1, 1), {})}));
  // The first two bytes are a valid zlib header, but the next one asks for a block type that
  // deflate reserves, so inflating fails after a good start.
  add("png corrupt zlib",
      Ico({Png(Ihdr(1, 1), {{0x78, 0x9C, 0xFF, 0xFF, 0xFF}})}));
  add("png not zlib at all", Ico({Png(Ihdr(1, 1), {{1, 2, 3, 4, 5, 6}})}));
  {
    Bytes z = Zlib({0, 1, 2, 3, 4});
    // The pixel is complete before the cut, so a decoder that stops once it has enough bytes would
    // miss this.
    z.resize(z.size() - 3);  // stream cut inside its checksum
    add("png zlib truncated", Ico({Png(Ihdr(1, 1), {z})}));
  }
  {
    Bytes z = Zlib({0, 1, 2, 3, 4});
    z.back() ^= 0xFF;  // Adler-32 wrong
    add("png zlib bad checksum", Ico({Png(Ihdr(1, 1), {z})}));
  }
  // Two rows of two pixels need 2 * (1 + 8) = 18 bytes; the stream yields 5.
  add("png too little data", Ico({Png(Ihdr(2, 2), {Zlib({0, 1, 2, 3, 4})})}));
  add("png too much data", Ico({Png(Ihdr(1, 1), {Zlib(Bytes(100))})}));
  add("png bad filter type", Ico({Png(Ihdr(1, 1), {Zlib({5, 1, 2, 3, 4})})}));
  {
    Bytes p = Png(Ihdr(1, 1), {Zlib({0, 1, 2, 3, 4})});
    // An unknown critical chunk between IHDR and IDAT.
    Bytes q(p.begin(), p.begin() + 8 + 25);
    // The signature and the IHDR chunk take 8 + 25 bytes, so this lands right behind IHDR. The
    // upper-case first letter marks the chunk as critical: a decoder that does not know it must
    // give up.
    PutChunk(q, "ZZZZ", {1});
    q.insert(q.end(), p.begin() + 8 + 25, p.end());
    add("png unknown critical chunk", Ico({q}));
  }
  {
    Bytes p = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(p, "IDAT", Zlib({0, 1, 2, 3, 4}));
    PutChunk(p, "IEND", {});
    add("png without IHDR", Ico({p}));
  }
  {
    // Second entry bad, first good: the whole file is rejected.
    add("bad second entry", Ico({good_png, {1, 2, 3}}));
  }
  return cases;
}

TEST(ReadIconFile, AcceptsTheMinimalGoodFiles) {
  // The baselines that the malformed cases break.
  const std::vector<IconImage> png =
      ReadIconFile(Ico({Png(Ihdr(1, 1), {Zlib({0, 1, 2, 3, 4})})}));
  ASSERT_EQ(png.size(), 1u);
  EXPECT_EQ(png[0].argb, std::vector<std::uint32_t>{0x04010203});
  EXPECT_EQ(ReadIconFile(Ico({Dib(2, 4, 32, 24)})).size(), 1u);
  // Exactly 1088 bytes of pixels and mask pass here, while the "dib mask cut short" case fails
  // with 1087: together they fix the limit to the byte.
  EXPECT_EQ(ReadIconFile(Ico({Dib(16, 32, 32, 16 * 16 * 4 + 16 * 4)})).size(),
            1u);
}

TEST(ReadIconFile, RejectsMalformedInputWithOneClearLine) {
  for (const Malformed& m : MalformedFiles()) {
    SCOPED_TRACE(m.name);
    try {
      const auto images = ReadIconFile(m.file);
      // Records the failure without leaving the loop, so the remaining cases still run. An
      // exception of another type is not caught here and fails the test.
      ADD_FAILURE() << "decoded " << images.size() << " images";
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      // Searching backwards from position 0 can match at the start alone, so this tests for the
      // prefix.
      EXPECT_EQ(what.rfind("icon file: ", 0), 0u) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
      EXPECT_GT(what.size(), std::string("icon file: ").size());
    }
  }
}

// Cuts and bit flips anywhere in the real file: each either decodes or
// throws std::runtime_error (run under a sanitizer to see no stray read).
TEST(ReadIconFile, SurvivesDamageAnywhere) {
  const Bytes real = ReadFile(kResources / "sphere.ico");
  // Each length up to 256 is tried, which covers the header and the whole directory; from there on
  // the steps of 251 bytes keep the test short. No proper prefix of the file may decode.
  for (std::size_t cut = 0; cut < real.size(); cut += cut < 256 ? 1 : 251) {
    const Bytes part(real.begin(), real.begin() + cut);
    EXPECT_THROW(ReadIconFile(part), std::runtime_error) << cut;
  }
  // The fixed seed makes the damage the same on every run and platform, so a failure can be
  // repeated.
  std::mt19937 random(12345);
  int decoded = 0, rejected = 0;
  for (int round = 0; round < 400; ++round) {
    Bytes damaged = real;
    // Even rounds make 1 or 3 flips within the first 400 bytes, odd rounds 2 or 4 across the whole
    // file.
    const int flips = 1 + round % 4;
    for (int i = 0; i < flips; ++i) {
      // Half the flips land in the directory and headers, where they matter.
      const std::size_t limit = round % 2 ? real.size() : 400;
      const std::size_t at = random() % limit;
      damaged[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    }
    try {
      ReadIconFile(damaged);
      // Decoding is a fair outcome too: a flipped colour bit in a DIB, which has no checksum, just
      // changes a pixel.
      ++decoded;
    } catch (const std::runtime_error&) {
      ++rejected;
    }
  }
  EXPECT_EQ(decoded + rejected, 400);
  // Shows that some of the damage did reach the reader's checks.
  EXPECT_GT(rejected, 0);
}

}  // namespace
