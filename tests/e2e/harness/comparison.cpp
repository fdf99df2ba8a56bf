/*
 * Judges a shown image against an expected one and, when they differ and an artifacts folder is
 * set, saves pictures of both. Compare asks Differences for its text first, so matching images
 * cost no file work; KeepPictures then writes three PNGs through WritePng, the third built by
 * DifferenceMap. A folder that cannot be made or a file that cannot be written is reported in the
 * returned text, after the differences themselves.
 */
#include "e2e/harness/comparison.h"

#include <png.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace e2e {
namespace {

// Empty when written, else why not.
std::string WritePng(const std::filesystem::path& path, const Image& image) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (const platform::TColor c : image.pixels) {
    const platform::Rgb split = platform::SplitColor(c);
    rgb.insert(rgb.end(), {split.r, split.g, split.b});
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // The stride of 0 tells libpng that rows are packed without padding, three bytes a pixel as
  // filled above. The call returns zero on failure, with the reason in png.message.
  if (png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    return {};
  }
  return "cannot write " + path.string() + ": " + png.message;
}

// The map has the size of `shown`; where `expected` is smaller, the pixels beyond it come out red.
Image DifferenceMap(const Image& shown, const Image& expected, int tolerance) {
  Image map(shown.width, shown.height, 0);
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const bool inside = x < expected.width && y < expected.height;
      if (inside && Near(shown.At(x, y), expected.At(x, y), tolerance)) {
        const platform::Rgb c = platform::SplitColor(shown.At(x, y));
        // Squeezes 0..255 into 192..255: 0 gives 192, 128 gives 224, 255 stays 255. A shown pure
        // red thus turns pink and cannot pass for a difference.
        const auto pale = [](int v) {
          return static_cast<std::uint8_t>(192 + v / 4);
        };
        map.At(x, y) = platform::RGBToColor(pale(c.r), pale(c.g), pale(c.b));
      } else {
        map.At(x, y) = platform::RGBToColor(255, 0, 0);
      }
    }
  }
  return map;
}

// Where the pictures went, or why they did not.
std::string KeepPictures(const std::filesystem::path& folder,
                         const Image& shown, const Image& expected,
                         int tolerance) {
  // Together with the process ID, keeps names apart between calls and between test processes that
  // share a folder: 4242-1-shown.png, then 4242-2-shown.png.
  static std::atomic<int> kept{0};
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return "cannot make " + folder.string() + ": " + error.message();
  const std::string stem =
      std::to_string(getpid()) + "-" + std::to_string(++kept);
  const std::pair<const char*, Image> pictures[] = {
      {"shown", shown},
      {"expected", expected},
      {"differences", DifferenceMap(shown, expected, tolerance)}};
  for (const auto& [name, image] : pictures) {
    const std::string failure =
        WritePng(folder / (stem + "-" + name + ".png"), image);
    if (!failure.empty()) return failure;
  }
  return "pictures in " + (folder / (stem + "-*.png")).string();
}

}  // namespace

std::string Compare(const Image& shown, const Image& expected, int tolerance) {
  std::string differences = Differences(shown, expected, tolerance);
  const char* folder = std::getenv("SPHERE_E2E_ARTIFACTS");
  if (differences.empty() || !folder || !*folder) return differences;
  return differences + "\n  " +
         KeepPictures(folder, shown, expected, tolerance);
}

}  // namespace e2e
