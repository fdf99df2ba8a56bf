#include "platform/embedded_resources.h"

namespace platform {
namespace {

// Constant-initialised, so empty before any table is made, whatever the
// order in which the executable's parts start.
std::span<const EmbeddedResource> g_table;

}  // namespace

std::span<const EmbeddedResource> EmbeddedResources() { return g_table; }

EmbeddedResourceTable::EmbeddedResourceTable(
    std::span<const EmbeddedResource> table) {
  g_table = table;
}

}  // namespace platform
