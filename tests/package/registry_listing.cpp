/*
 * Turns listing text into maps that compare directly with values built by Text and Number, which
 * spell types and numbers as strings too.
 */
#include "package/registry_listing.h"

#include <sstream>
#include <utility>

namespace package_test {

void PrintTo(const RegistryValue& value, std::ostream* out) {
  *out << value.type << " " << value.data;
}

RegistryValue Text(std::string data) { return {"REG_SZ", std::move(data)}; }

RegistryValue Number(std::uintmax_t number) {
  std::ostringstream hex;
  hex << "0x" << std::hex << number;
  return {"REG_DWORD", hex.str()};
}

std::map<std::string, RegistryValues> ParseRegistry(
    const std::string& listing) {
  std::map<std::string, RegistryValues> keys;
  std::istringstream in(listing);
  RegistryValues* values = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with('\r')) line.pop_back();
    // Map elements stay put as the map grows, so the pointer holds until the next key line.
    if (line.starts_with("HKEY_")) values = &keys[line];
    const auto type = line.find("    REG_");
    if (!values || !line.starts_with("    ") || type == std::string::npos) {
      continue;
    }
    // For "    A    REG_SZ    B", type is 5 and data 15; without a data column, the type runs to
    // the line's end.
    const auto data = line.find("    ", type + 4);
    (*values)[line.substr(4, type - 4)] = {
        line.substr(type + 4, data - type - 4),
        data == std::string::npos ? "" : line.substr(data + 4)};
  }
  return keys;
}

}  // namespace package_test
