/*
 * Decodes the images of an .ico file from memory into top-down ARGB pixels. ReadIconFile walks the
 * directory, cuts out each entry's bytes and passes them to the PNG decoder if they begin with the
 * PNG signature, otherwise to the bitmap decoder. Sizes and offsets from the file are checked
 * before they are used to index or allocate. Errors travel as exceptions, gaining the image's
 * number and then the file prefix on the way out, so one bad image fails the whole file.
 */
#include "platform/x11/icon_file.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/x11/png_filter.h"

namespace platform::x11 {
namespace {

using Bytes = std::span<const std::uint8_t>;

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what);
}

// Every read goes through these: they check the bounds first.
void Need(Bytes data, std::size_t offset, std::size_t count, const char* what) {
  // Subtracting instead of adding offset and count keeps a huge value from wrapping round and
  // passing. The first test keeps the subtraction itself from going below zero.
  if (offset > data.size() || data.size() - offset < count) {
    Fail(std::string(what) + " is truncated");
  }
}

std::uint32_t LE16(Bytes data, std::size_t offset, const char* what) {
  Need(data, offset, 2, what);
  // The second byte is the high one: 0x34, 0x12 gives 0x1234. Widening before the shift keeps the
  // arithmetic unsigned, which matters for the top byte in the 32-bit readers.
  return data[offset] | std::uint32_t{data[offset + 1]} << 8;
}

std::uint32_t LE32(Bytes data, std::size_t offset, const char* what) {
  Need(data, offset, 4, what);
  return data[offset] | std::uint32_t{data[offset + 1]} << 8 |
         std::uint32_t{data[offset + 2]} << 16 |
         std::uint32_t{data[offset + 3]} << 24;
}

std::uint32_t BE32(Bytes data, std::size_t offset, const char* what) {
  Need(data, offset, 4, what);
  return std::uint32_t{data[offset]} << 24 |
         std::uint32_t{data[offset + 1]} << 16 |
         std::uint32_t{data[offset + 2]} << 8 | data[offset + 3];
}

// The 64-bit parameters hold both a bitmap's signed sizes and a PNG's unsigned ones without
// changing their value. Passing this check also bounds the later arithmetic: at most 1024 x 1024
// pixels, or 4 MiB.
void CheckDimensions(std::int64_t width, std::int64_t height) {
  if (width < 1 || height < 1 || width > kMaxIconDimension ||
      height > kMaxIconDimension) {
    Fail("size " + std::to_string(width) + " x " + std::to_string(height) +
         " is out of range (1 to " + std::to_string(kMaxIconDimension) + ")");
  }
}

IconImage NewImage(int width, int height) {
  return {width, height,
          std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
}

// A BITMAPINFOHEADER (or a later, longer header) followed by the BGRA rows
// bottom-up and the 1-bpp AND mask; the header's height counts both.
IconImage DecodeDib(Bytes data) {
  const char* kHeader = "bitmap header";
  const std::uint32_t header_size = LE32(data, 0, kHeader);
  if (header_size < 40) {
    Fail("bitmap header size " + std::to_string(header_size) +
         " is not supported (needs BITMAPINFOHEADER or later)");
  }
  // The header gives its own length, so that length is checked against the data before anything is
  // placed after it.
  Need(data, 0, header_size, kHeader);
  const auto width = static_cast<std::int32_t>(LE32(data, 4, kHeader));
  const auto double_height = static_cast<std::int32_t>(LE32(data, 8, kHeader));
  const std::uint32_t bit_count = LE16(data, 14, kHeader);
  const std::uint32_t compression = LE32(data, 16, kHeader);
  const std::uint32_t colours_used = LE32(data, 32, kHeader);
  if (bit_count != 32) {
    Fail(std::to_string(bit_count) +
         "-bpp bitmaps are not supported (only 32-bpp)");
  }
  if (compression != 0) {
    Fail("bitmap compression " + std::to_string(compression) +
         " is not supported (only uncompressed)");
  }
  // A negative height, which marks a top-down bitmap, is turned away here too. An odd one could
  // not be split evenly between image and mask.
  if (double_height <= 0 || double_height % 2 != 0) {
    Fail("bitmap height " + std::to_string(double_height) +
         " is not a positive even number (image plus mask)");
  }
  // A 32 x 32 icon has 64 in its height field, so the half is what gets checked.
  CheckDimensions(width, double_height / 2);
  if (colours_used > 256) {
    Fail("bitmap colour table of " + std::to_string(colours_used) +
         " entries is too large");
  }
  const int height = double_height / 2;

  // A colour table may sit between header and pixels even at 32 bpp. Its four-byte entries are
  // skipped, not read.
  const std::size_t pixels_at = header_size + std::size_t{colours_used} * 4;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  // Mask rows are padded to 32 bits: a width of 48 needs two words, so 8 bytes.
  const std::size_t mask_stride =
      (static_cast<std::size_t>(width) + 31) / 32 * 4;
  const std::size_t mask_at = pixels_at + stride * height;
  Need(data, pixels_at, stride * height, "bitmap pixel data");
  Need(data, mask_at, mask_stride * height, "bitmap mask");

  IconImage image = NewImage(width, height);
  bool any_alpha = false;
  for (int y = 0; y < height; ++y) {
    // The file's last row is the top of the picture, so y = 0 reads row height - 1.
    const std::size_t row = pixels_at + (height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      // BGRA in the file is 0xAARRGGBB read little-endian.
      const std::uint32_t argb = LE32(data, row + std::size_t{4} * x, kHeader);
      any_alpha = any_alpha || (argb >> 24) != 0;
      image.argb[static_cast<std::size_t>(y) * width + x] = argb;
    }
  }
  // A 32-bpp image whose alpha is all zero predates alpha: the AND mask
  // says which pixels show.
  if (!any_alpha) {
    for (int y = 0; y < height; ++y) {
      const std::size_t row = mask_at + (height - 1 - y) * mask_stride;
      for (int x = 0; x < width; ++x) {
        // The leftmost pixel is the highest bit: x = 10 is found in byte 1, shifted down by 5. A
        // set bit means transparent.
        const bool transparent = (data[row + x / 8] >> (7 - x % 8)) & 1;
        auto& px = image.argb[static_cast<std::size_t>(y) * width + x];
        // Hidden pixels lose their colour as well; the others become fully opaque.
        px = transparent ? 0 : (px | 0xFF000000u);
      }
    }
  }
  return image;
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P',  'N',  'G',
                                           '\r', '\n', 0x1A, '\n'};

bool IsPng(Bytes data) {
  if (data.size() < sizeof kPngSignature) return false;
  for (std::size_t i = 0; i < sizeof kPngSignature; ++i) {
    if (data[i] != kPngSignature[i]) return false;
  }
  return true;
}

// Unpacks the whole stream in one call into a buffer of exactly the size that the image's
// dimensions call for. Any other amount of output is an error, so the caller can index the result
// without further checks.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& compressed,
                                  std::size_t expected) {
  // zlib counts its buffers in uInt, so a larger size would be cut short by the casts below.
  if (compressed.size() > std::numeric_limits<uInt>::max() ||
      expected > std::numeric_limits<uInt>::max()) {
    Fail("PNG image data is too large");
  }
  std::vector<std::uint8_t> out(expected);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) Fail("zlib failed to start");
  // zlib declares its input pointer non-const by default, but inflate does not write through it.
  stream.next_in = const_cast<Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  // The results are copied out before inflateEnd, so that the stream is released once, ahead of
  // every return and throw below.
  const uLong produced = stream.total_out;
  const bool more_input = stream.avail_in != 0;
  const std::string message = stream.msg ? stream.msg : "";
  inflateEnd(&stream);
  if (result == Z_STREAM_END) {
    if (produced != expected) {
      Fail("PNG image data holds " + std::to_string(produced) +
           " bytes, its size needs " + std::to_string(expected));
    }
    return out;
  }
  // Z_BUF_ERROR means that inflate could not go on. Input left over points to a full output
  // buffer; with none left, the stream stopped early.
  if (result == Z_BUF_ERROR && more_input) {
    Fail("PNG image data holds more than its size needs");
  }
  if (result == Z_BUF_ERROR) Fail("PNG image data is truncated");
  Fail("PNG image data is not a valid zlib stream" +
       (message.empty() ? std::string() : " (" + message + ")"));
}

// Works in two passes: the first walks the chunks up to IEND, checking each and gathering the
// compressed data; the second inflates that data and undoes the row filters. Bytes after IEND are
// ignored.
IconImage DecodePng(Bytes data) {
  std::size_t at = sizeof kPngSignature;
  std::uint32_t width = 0, height = 0;
  bool seen_header = false, seen_end = false;
  std::vector<std::uint8_t> compressed;
  while (!seen_end) {
    const std::uint32_t length = BE32(data, at, "PNG chunk");
    if (length > 0x7FFFFFFFu) Fail("PNG chunk length is out of range");
    // One check covers the type, the body and the CRC. The subspans below do no checking of their
    // own and rely on it.
    Need(data, at + 4, 4 + std::size_t{length} + 4, "PNG chunk");
    const Bytes type = data.subspan(at + 4, 4);
    const Bytes body = data.subspan(at + 8, length);
    std::string name;
    for (const std::uint8_t c : type) {
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
        Fail("PNG chunk type is not four letters");
      }
      name += static_cast<char>(c);
    }
    // The CRC covers type and body but not the length. The two are adjacent, so a single run from
    // the type's first byte takes in both.
    const uLong crc = crc32(0L, type.data(), 4 + length);
    if (crc != BE32(data, at + 8 + length, "PNG chunk")) {
      Fail("PNG chunk " + name + " fails its CRC check");
    }
    // Length, type and CRC add 12 bytes to the body: a 13-byte IHDR moves the position from 8 to
    // 33.
    at += 12 + std::size_t{length};

    if (!seen_header && name != "IHDR") Fail("PNG does not start with IHDR");
    if (name == "IHDR") {
      if (seen_header) Fail("PNG has two IHDR chunks");
      if (length != 13) Fail("PNG IHDR chunk has the wrong length");
      seen_header = true;
      width = BE32(body, 0, "PNG IHDR");
      height = BE32(body, 4, "PNG IHDR");
      CheckDimensions(width, height);
      // Direct indexing up to body[12] is within range because the length was just found to be 13.
      const unsigned depth = body[8], colour = body[9];
      if (depth != 8 || colour != 6) {
        Fail("PNG of bit depth " + std::to_string(depth) + " and colour type " +
             std::to_string(colour) + " is not supported (only 8-bit RGBA)");
      }
      if (body[10] != 0 || body[11] != 0) {
        Fail("PNG compression or filter method is unknown");
      }
      if (body[12] != 0) Fail("interlaced PNGs are not supported");
    } else if (name == "IDAT") {
      // The IDAT bodies are pieces of one zlib stream, split at arbitrary points, so they are
      // joined before inflating.
      compressed.insert(compressed.end(), body.begin(), body.end());
    } else if (name == "IEND") {
      seen_end = true;
    } else if ((type[0] & 0x20) == 0 && name != "PLTE") {
      // An RGBA image may carry a suggested palette; any other critical
      // chunk changes the meaning of the image.
      Fail("PNG chunk " + name + " is not supported");
    }
  }
  if (compressed.empty()) Fail("PNG has no image data");

  // Each filtered row has one filter byte ahead of its pixels: a 16 x 16 image inflates to 65 x 16
  // = 1040 bytes.
  const std::size_t stride = std::size_t{width} * 4;
  const std::vector<std::uint8_t> filtered =
      Inflate(compressed, (stride + 1) * height);

  IconImage image = NewImage(static_cast<int>(width), static_cast<int>(height));
  // The row above the first counts as all zeros, so the filters need no special case for it.
  std::vector<std::uint8_t> previous(stride, 0), row(stride);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* line = filtered.data() + y * (stride + 1);
    const std::uint8_t filter = line[0];
    if (filter > 4) {
      Fail("PNG row " + std::to_string(y) + " has unknown filter type " +
           std::to_string(filter));
    }
    for (std::size_t i = 0; i < stride; ++i) {
      // The neighbours are the same channel to the left, above, and above left, four bytes being
      // one pixel. Those left of the row's edge count as 0.
      const int a = i >= 4 ? row[i - 4] : 0;
      const int b = previous[i];
      const int c = i >= 4 ? previous[i - 4] : 0;
      const int predictor = PngPredict(filter, a, b, c);
      // The sum is meant to wrap at 256: 200 + 100 is stored as 44.
      row[i] = static_cast<std::uint8_t>(line[1 + i] + predictor);
    }
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* px = row.data() + 4 * x;
      // The file's order is R, G, B, A; alpha moves to the top byte.
      image.argb[y * width + x] = std::uint32_t{px[3]} << 24 |
                                  std::uint32_t{px[0]} << 16 |
                                  std::uint32_t{px[1]} << 8 | px[2];
    }
    // This row becomes the one above the next. The old bytes now in `row` do no harm, since each
    // is overwritten before it is read.
    previous.swap(row);
  }
  return image;
}

}  // namespace

std::vector<IconImage> ReadIconFile(std::span<const std::uint8_t> file) {
  std::vector<IconImage> images;
  try {
    const char* kDirectory = "icon directory";
    if (LE16(file, 0, kDirectory) != 0 || LE16(file, 2, kDirectory) != 1) {
      Fail("not an icon file (its header is not 0, 1)");
    }
    const std::uint32_t count = LE16(file, 4, kDirectory);
    if (count == 0) Fail("holds no images");
    // Checks the directory as a whole, so a count larger than the file can hold fails before any
    // image is decoded.
    Need(file, 6, std::size_t{16} * count, kDirectory);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t entry = 6 + std::size_t{16} * i;
      // Only the size and offset are taken from a directory entry; the image's dimensions come
      // from its own header.
      const std::uint64_t size = LE32(file, entry + 8, kDirectory);
      const std::uint64_t offset = LE32(file, entry + 12, kDirectory);
      const std::string which = "image " + std::to_string(i + 1) + " of " +
                                std::to_string(count) + ": ";
      if (size == 0) Fail(which + "is empty");
      if (offset > file.size() || size > file.size() - offset) {
        Fail(which + std::to_string(size) + " bytes at offset " +
             std::to_string(offset) + " run past the end of the file (" +
             std::to_string(file.size()) + " bytes)");
      }
      const Bytes data = file.subspan(offset, size);
      try {
        images.push_back(IsPng(data) ? DecodePng(data) : DecodeDib(data));
      } catch (const std::runtime_error& e) {
        // Adds which image failed, giving for example "icon file: image 2 of 3: PNG has no image
        // data" once the outer handler has added its prefix.
        Fail(which + e.what());
      }
    }
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string("icon file: ") + e.what());
  }
  return images;
}

}  // namespace platform::x11
