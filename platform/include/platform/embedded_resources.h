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
// of its own: the table its build compiled into it
// (cmake/embed_resources.cmake makes one), or none. A name may come more
// than once: an icon, say, with one entry per image.
std::span<const EmbeddedResource> EmbeddedResources();
// The data of the first resource of that name, if there is one.
std::optional<std::span<const std::uint8_t>> FindEmbeddedResource(
    std::string_view name);

// The build's table hands itself to the library with one of these, made
// before main runs; an executable has one table at most.
class EmbeddedResourceTable {
 public:
  explicit EmbeddedResourceTable(std::span<const EmbeddedResource> table);
};

}  // namespace platform
