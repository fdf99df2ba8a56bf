#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

namespace package_test {

// A registry value as `reg query` lists it.
struct RegistryValue {
  std::string type, data;
  bool operator==(const RegistryValue&) const = default;
};
void PrintTo(const RegistryValue& value, std::ostream* out);

RegistryValue Text(std::string data);
RegistryValue Number(std::uintmax_t number);

using RegistryValues = std::map<std::string, RegistryValue>;

// The keys of a `reg query` listing, each with its values, from lines
// "KEY" and "    NAME    TYPE    DATA".
std::map<std::string, RegistryValues> ParseRegistry(const std::string& listing);

}  // namespace package_test
