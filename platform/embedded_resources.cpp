#include "platform/embedded_resources.h"

namespace platform {
namespace {

// Constant-initialised, so empty before any table is made, whatever the
// order in which the executable's parts start.
std::span<const EmbeddedResource> g_table;

}  // namespace

std::span<const EmbeddedResource> EmbeddedResources() { return g_table; }

std::optional<std::span<const std::uint8_t>> FindEmbeddedResource(
    std::string_view name) {
  for (const EmbeddedResource& resource : g_table) {
    if (resource.name == name) return resource.data;
  }
  return std::nullopt;
}

EmbeddedResourceTable::EmbeddedResourceTable(
    std::span<const EmbeddedResource> table) {
  g_table = table;
}

}  // namespace platform
