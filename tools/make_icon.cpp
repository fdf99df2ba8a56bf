// Makes the application icon "MAINICON" from the renderer's own picture.
//
//   make_icon OUTPUT_DIR
//
// writes OUTPUT_DIR/icons/sphere-<N>.png for N = 256, 128, 64, 48, 32, 16
// and OUTPUT_DIR/sphere.ico holding the same six images (the 256 one as
// PNG, the others as 32-bpp DIBs). Everything is computed in integers, so
// the output is the same bytes on every machine that draws the same picture.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/x11/png_filter.h"
#include "render/memory_area.h"
#include "render/sphere.h"
#include "tools/byte_writer.h"

namespace {

constexpr int kAreaWidth = 501;
constexpr int kAreaHeight = 504;
constexpr std::array<int, 6> kSizes = {256, 128, 64, 48, 32, 16};

using byte_writer::Bytes;
using byte_writer::PutBE32;
using byte_writer::PutLE16;
using byte_writer::PutLE32;

// Straight (non-premultiplied) RGBA, rows top-down.
struct Image {
  int size = 0;
  std::vector<std::array<std::uint8_t, 4>> rgba;
  const std::array<std::uint8_t, 4>& At(int x, int y) const {
    return rgba[static_cast<std::size_t>(y) * size + x];
  }
};

// The picture's square: the drawn pixels' bounding box, which must be square.
struct Crop {
  int left = 0, top = 0, size = 0;
};

Crop FindDisc(const render::MemoryArea& area) {
  int min_x = area.Width(), min_y = area.Height(), max_x = -1, max_y = -1;
  for (int y = 0; y < area.Height(); ++y) {
    for (int x = 0; x < area.Width(); ++x) {
      if (area.At(x, y) == render::MemoryArea::kUnset) continue;
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
  }
  if (max_x < 0) throw std::runtime_error("the renderer drew nothing");
  if (max_x - min_x != max_y - min_y) {
    throw std::runtime_error("the drawn disc is not square");
  }
  return {min_x, min_y, max_x - min_x + 1};
}

// Box filter from the crop's S x S pixels to N x N. In units of 1/N of a
// source pixel, source pixel s spans [s*N, (s+1)*N) and target pixel i spans
// [i*S, (i+1)*S); their overlap is the weight, an integer.
Image Downsample(const render::MemoryArea& area, const Crop& crop, int n) {
  const std::int64_t s = crop.size;
  const std::int64_t total = s * s;  // summed weight of one target pixel
  Image out{n, std::vector<std::array<std::uint8_t, 4>>(
                   static_cast<std::size_t>(n) * n)};
  for (int ty = 0; ty < n; ++ty) {
    for (int tx = 0; tx < n; ++tx) {
      std::int64_t covered = 0;
      std::array<std::int64_t, 3> sum = {0, 0, 0};
      const std::int64_t x0 = tx * s, x1 = (tx + 1) * s;
      const std::int64_t y0 = ty * s, y1 = (ty + 1) * s;
      for (std::int64_t sy = y0 / n; sy * n < y1; ++sy) {
        const std::int64_t wy =
            std::min(y1, (sy + 1) * n) - std::max(y0, sy * n);
        for (std::int64_t sx = x0 / n; sx * n < x1; ++sx) {
          const std::int64_t wx =
              std::min(x1, (sx + 1) * n) - std::max(x0, sx * n);
          const render::Color c = area.At(crop.left + static_cast<int>(sx),
                                          crop.top + static_cast<int>(sy));
          if (c == render::MemoryArea::kUnset) continue;
          const std::int64_t w = wx * wy;
          covered += w;
          sum[0] += w * render::RedOf(c);
          sum[1] += w * render::GreenOf(c);
          sum[2] += w * render::BlueOf(c);
        }
      }
      auto& px = out.rgba[static_cast<std::size_t>(ty) * n + tx];
      const auto alpha =
          static_cast<std::uint8_t>((255 * covered + total / 2) / total);
      if (alpha == 0) {
        px = {0, 0, 0, 0};
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        px[k] = static_cast<std::uint8_t>((sum[k] + covered / 2) / covered);
      }
      px[3] = alpha;
    }
  }
  return out;
}

void PutChunk(Bytes& out, const char (&type)[5], const Bytes& data) {
  PutBE32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc =
      crc32(0L, out.data() + type_at, static_cast<uInt>(4 + data.size()));
  PutBE32(out, static_cast<std::uint32_t>(crc));
}

// Each row gets the filter whose output has the smallest sum of absolute
// values (as signed bytes), the usual heuristic; ties go to the lower type.
Bytes FilterRows(const Image& image) {
  const std::size_t stride = static_cast<std::size_t>(image.size) * 4;
  Bytes raw;
  raw.reserve(stride * image.size);
  for (const auto& px : image.rgba) raw.insert(raw.end(), px.begin(), px.end());

  Bytes out;
  out.reserve((stride + 1) * image.size);
  Bytes candidate(stride), best(stride);
  for (int y = 0; y < image.size; ++y) {
    const std::uint8_t* row = raw.data() + y * stride;
    const std::uint8_t* up = y > 0 ? row - stride : nullptr;
    std::uint64_t best_cost = UINT64_MAX;
    std::uint8_t best_type = 0;
    for (std::uint8_t type = 0; type <= 4; ++type) {
      std::uint64_t cost = 0;
      for (std::size_t i = 0; i < stride; ++i) {
        const int a = i >= 4 ? row[i - 4] : 0;
        const int b = up ? up[i] : 0;
        const int c = (up && i >= 4) ? up[i - 4] : 0;
        const int predictor = platform::x11::PngPredict(type, a, b, c);
        const auto v = static_cast<std::uint8_t>(row[i] - predictor);
        candidate[i] = v;
        cost += v < 128 ? v : 256 - v;
      }
      if (cost < best_cost) {
        best_cost = cost;
        best_type = type;
        best.swap(candidate);
      }
    }
    out.push_back(best_type);
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

Bytes Deflate(const Bytes& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("zlib failed to compress an image");
  }
  out.resize(size);
  return out;
}

Bytes EncodePng(const Image& image) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBE32(header, static_cast<std::uint32_t>(image.size));
  PutBE32(header, static_cast<std::uint32_t>(image.size));
  // 8 bits, colour type 6 (RGBA), deflate, adaptive filters, no interlace.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", Deflate(FilterRows(image)));
  PutChunk(out, "IEND", {});
  return out;
}

// BITMAPINFOHEADER, the BGRA rows bottom-up, then the 1-bpp AND mask rows
// bottom-up, each padded to 32 bits; a mask bit is 1 (transparent) where the
// pixel is less than half covered.
Bytes EncodeDib(const Image& image) {
  const int n = image.size;
  const std::uint32_t mask_stride =
      static_cast<std::uint32_t>((n + 31) / 32 * 4);
  const std::uint32_t xor_size = static_cast<std::uint32_t>(n) * n * 4;
  Bytes out;
  PutLE32(out, 40);                                 // biSize
  PutLE32(out, static_cast<std::uint32_t>(n));      // biWidth
  PutLE32(out, static_cast<std::uint32_t>(2 * n));  // biHeight: XOR + AND
  PutLE16(out, 1);                                  // biPlanes
  PutLE16(out, 32);                                 // biBitCount
  PutLE32(out, 0);                                  // biCompression: BI_RGB
  PutLE32(out, xor_size + mask_stride * n);         // biSizeImage
  PutLE32(out, 0);                                  // biXPelsPerMeter
  PutLE32(out, 0);                                  // biYPelsPerMeter
  PutLE32(out, 0);                                  // biClrUsed
  PutLE32(out, 0);                                  // biClrImportant
  for (int y = n - 1; y >= 0; --y) {
    for (int x = 0; x < n; ++x) {
      const auto& px = image.At(x, y);
      out.insert(out.end(), {px[2], px[1], px[0], px[3]});
    }
  }
  for (int y = n - 1; y >= 0; --y) {
    Bytes row(mask_stride, 0);
    for (int x = 0; x < n; ++x) {
      if (image.At(x, y)[3] < 128) {
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

Bytes EncodeIco(const std::vector<Bytes>& payloads) {
  Bytes out;
  PutLE16(out, 0);  // reserved
  PutLE16(out, 1);  // type: icon
  PutLE16(out, static_cast<std::uint32_t>(payloads.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * payloads.size());
  for (std::size_t i = 0; i < payloads.size(); ++i) {
    const int n = kSizes[i];
    out.push_back(static_cast<std::uint8_t>(n >= 256 ? 0 : n));  // width
    out.push_back(static_cast<std::uint8_t>(n >= 256 ? 0 : n));  // height
    out.push_back(0);  // colour count: not palettised
    out.push_back(0);  // reserved
    PutLE16(out, 1);   // planes
    PutLE16(out, 32);  // bits per pixel
    PutLE32(out, static_cast<std::uint32_t>(payloads[i].size()));
    PutLE32(out, offset);
    offset += static_cast<std::uint32_t>(payloads[i].size());
  }
  for (const Bytes& p : payloads) out.insert(out.end(), p.begin(), p.end());
  return out;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) {
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
  }
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void MakeIcon(const std::filesystem::path& out_dir) {
  render::MemoryArea area(kAreaWidth, kAreaHeight);
  render::DrawSphere(
      [&](double x, double y, double z) { render::PlotPoint(area, x, y, z); });
  const Crop crop = FindDisc(area);

  const std::filesystem::path icons_dir = out_dir / "icons";
  std::error_code error;
  std::filesystem::create_directories(icons_dir, error);
  if (error) {
    throw std::runtime_error("cannot create " + icons_dir.string() + ": " +
                             error.message());
  }

  std::vector<Bytes> payloads;
  for (const int n : kSizes) {
    const Image image = Downsample(area, crop, n);
    const Bytes png = EncodePng(image);
    WriteFile(icons_dir / ("sphere-" + std::to_string(n) + ".png"), png);
    payloads.push_back(n >= 256 ? png : EncodeDib(image));
  }
  WriteFile(out_dir / "sphere.ico", EncodeIco(payloads));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: make_icon OUTPUT_DIR\n");
    return 1;
  }
  try {
    MakeIcon(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
