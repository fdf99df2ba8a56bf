#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

struct EmbeddedResource {
  std::string_view name;
  std::span<const std::uint8_t> data;
};

// The resources an executable carries where the OS has no resource section
// of its own: a table compiled into it at build time
// (cmake/embed_resources.cmake makes it).
std::span<const EmbeddedResource> EmbeddedResources();

std::optional<std::span<const std::uint8_t>> FindEmbeddedResource(
    std::string_view name);

}  // namespace platform
