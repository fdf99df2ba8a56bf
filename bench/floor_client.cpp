// The floor and the bare loop as a program of their own: maps a bench
// window at the given place and works out the Draw's writes, then
//
//   floor_client DISPLAY LEFT TOP WIDTH HEIGHT
//     draws the floor twice, each time by DrawFloor and XSync, with
//     callgrind's counts zeroed before and written out after, when it runs
//     under callgrind: the floor's instruction count;
//   floor_client --serve FD DISPLAY LEFT TOP WIDTH HEIGHT
//     does what each byte read from the socket FD says, and answers each
//     with a byte once it is done (and synced): 'f' the floor, 'b' the bare
//     loop, 's' shows the window, 'h' hides it; it ends at the socket's
//     end. So timed, the loops run as the program does: in a process of
//     one thread, whose Xlib locks need no atomic instruction.

#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "floor.h"

namespace {

void Serve(int fd, bench::BenchWindow& window,
           const std::vector<bench::Write>& writes) {
  char asked;
  while (read(fd, &asked, 1) == 1) {
    switch (asked) {
      case 'f':
        bench::DrawFloor(window, writes);
        break;
      case 'b':
        bench::DrawBare(window);
        break;
      case 's':
      case 'h':
        window.Show(asked == 's');
        break;
      default:
        throw std::runtime_error(std::string("unknown request ") + asked);
    }
    window.Sync();
    const char done = 'k';
    if (write(fd, &done, 1) != 1) {
      throw std::runtime_error(std::string("answer: ") + std::strerror(errno));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool serve = argc == 8 && std::strcmp(argv[1], "--serve") == 0;
  if (argc != 6 && !serve) {
    std::fprintf(stderr,
                 "usage: floor_client [--serve FD] DISPLAY LEFT TOP WIDTH "
                 "HEIGHT\n");
    return EXIT_FAILURE;
  }
  char** place = argv + (serve ? 3 : 1);
  try {
    const e2e::Rect client{std::atoi(place[1]), std::atoi(place[2]),
                           std::atoi(place[3]), std::atoi(place[4])};
    bench::BenchWindow window(place[0], client);
    const std::vector<bench::Write> writes = bench::DrawWrites();
    if (serve) {
      Serve(std::atoi(argv[2]), window, writes);
      return EXIT_SUCCESS;
    }
    window.Show(true);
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
