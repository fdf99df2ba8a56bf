// The floor as a program of its own, for an instruction count of its
// client side alone: maps a bench window at the given place, works out the
// Draw's writes, then draws them twice, each time by DrawFloor and XSync,
// with callgrind's counts zeroed before and written out after, when it
// runs under callgrind.
//
//   floor_client DISPLAY LEFT TOP WIDTH HEIGHT

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "floor.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: floor_client DISPLAY LEFT TOP WIDTH HEIGHT\n");
    return EXIT_FAILURE;
  }
  try {
    const e2e::Rect client{std::atoi(argv[2]), std::atoi(argv[3]),
                           std::atoi(argv[4]), std::atoi(argv[5])};
    bench::BenchWindow window(argv[1], client);
    window.Show(true);
    const std::vector<bench::Write> writes = bench::DrawWrites();
    for (int run = 0; run < 2; ++run) {
      CALLGRIND_ZERO_STATS;
      bench::DrawFloor(window, writes);
      window.Sync();
      CALLGRIND_DUMP_STATS;
    }
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "floor_client: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
