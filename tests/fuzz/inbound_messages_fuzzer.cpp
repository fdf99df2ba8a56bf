// Feeds arbitrary bytes, as the bus daemon might send them, to what
// prepares them for sd-bus, whole and in pieces of every size the first
// byte picks. Both must give the same bytes: what is passed on depends on
// what came, not on how it was read. A crash or a difference is a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "atspi/inbound_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = data[0] % 64 + 1;
  ++data;
  --size;
  std::vector<std::uint8_t> whole, pieces;
  platform::atspi::InboundMessages at_once, in_pieces;
  at_once.Feed(data, size, whole);
  for (std::size_t at = 0; at < size; at += piece) {
    in_pieces.Feed(data + at, std::min(piece, size - at), pieces);
  }
  if (whole != pieces) {
    std::fprintf(stderr, "%zu bytes passed whole, %zu in pieces of %zu\n",
                 whole.size(), pieces.size(), piece);
    std::abort();
  }
  return 0;
}
