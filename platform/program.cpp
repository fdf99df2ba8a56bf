/*
 * Runs the program's body between the creation of the widget set and its end, and turns an
 * exception into a line for the user and a failing exit code.
 */
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/application.h"
#include "platform/exception.h"

namespace platform {

void EndOnDesktopFailure(const char* line) noexcept {
  std::fprintf(stderr, "%s\n", line);
  std::fflush(stdout);
  std::fflush(stderr);
  // _Exit runs no destructors or exit handlers and need not flush stdio, hence the flushes above.
  std::_Exit(EXIT_FAILURE);
}

int RunProgram(void (*body)()) {
  std::unique_ptr<WidgetSet> widgets;
  try {
    widgets = CreateWidgetSet();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", ErrorText(error));
    return EXIT_FAILURE;
  }
  int exit_code = EXIT_SUCCESS;
  {
    TApplication application(*widgets);
    Application = &application;
    try {
      body();
    } catch (const std::exception& error) {
      application.ShowException(error);
      exit_code = EXIT_FAILURE;
    }
    Application = nullptr;
  }
  return exit_code;
}

}  // namespace platform
