#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

struct EmbeddedResource {
  std::string_view name;
  std::span<const std::uint8_t> data;
};

// The resources an executable carries where the OS has no resource section
// of its own: a table compiled into it at build time
// (cmake/embed_resources.cmake makes it). A name may come more than once:
// an icon, say, with one entry per image.
std::span<const EmbeddedResource> EmbeddedResources();

}  // namespace platform
