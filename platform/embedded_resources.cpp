#include "platform/embedded_resources.h"

namespace platform {

std::optional<std::span<const std::uint8_t>> FindEmbeddedResource(
    std::string_view name) {
  for (const EmbeddedResource& resource : EmbeddedResources()) {
    if (resource.name == name) return resource.data;
  }
  return std::nullopt;
}

}  // namespace platform
