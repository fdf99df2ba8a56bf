#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

// Many values, in their order, in one number: FNV-1a over 64-bit words.
struct Fingerprint {
  std::uint64_t value = 14695981039346656037u;

  void Add(std::uint64_t word) { value = (value ^ word) * 1099511628211u; }
  // A point, by the bits of its coordinates.
  void Add(double x, double y, double z) {
    for (const double v : {x, y, z}) Add(std::bit_cast<std::uint64_t>(v));
  }
};
