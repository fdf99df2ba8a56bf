/*
 * Checks how ChooseDesktop turns a backend name and three display settings into an order of
 * desktops to try and a flag for a forced choice. A table of accepted settings is passed in as
 * plain arguments, so the tests set no environment variables. A second test pins the exact
 * exception text for backend names that are refused.
 */
#include "linux_desktop/desktop_choice.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/exception.h"

namespace platform::linux_desktop {
namespace {

constexpr Desktop kWayland = Desktop::kWayland;
constexpr Desktop kX11 = Desktop::kX11;

struct ChoiceCase {
  const char* name;
  // Null stands for an unset variable and "" for one set but empty; the rows expect both to give
  // the same result.
  const char* backend;
  const char* wayland_display;
  const char* wayland_socket;
  const char* display;
  std::vector<Desktop> order;
  // Not implied by a single-entry order: a plain X11 session gives {kX11} with false,
  // SPHERE_BACKEND=x11 gives {kX11} with true.
  bool forced;
};

TEST(DesktopChoice, FollowsTheEnvironment) {
  const ChoiceCase cases[] = {
      // An X11 session: nothing of Wayland is tried.
      {"X11 session", nullptr, nullptr, nullptr, ":0", {kX11}, false},
      {"X11 session, empty WAYLAND_DISPLAY",
       nullptr,
       "",
       nullptr,
       ":0",
       {kX11},
       false},
      // A Wayland session, Xwayland's DISPLAY beside it or not.
      {"Wayland session",
       nullptr,
       "wayland-1",
       nullptr,
       ":0",
       {kWayland, kX11},
       false},
      {"socket handed over",
       nullptr,
       nullptr,
       "5",
       ":0",
       {kWayland, kX11},
       false},
      // Neither named: the default socket, then X11 to say why not.
      {"nothing set",
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       {kWayland, kX11},
       false},
      {"empty DISPLAY", nullptr, nullptr, nullptr, "", {kWayland, kX11}, false},
      // Forced, whatever else is set.
      {"forced Wayland", "wayland", nullptr, nullptr, ":0", {kWayland}, true},
      {"forced X11", "x11", "wayland-1", nullptr, ":0", {kX11}, true},
      {"empty SPHERE_BACKEND",
       "",
       "wayland-1",
       nullptr,
       ":0",
       {kWayland, kX11},
       false},
  };
  for (const ChoiceCase& c : cases) {
    const DesktopChoice choice = ChooseDesktop(
        "sphere", c.backend, c.wayland_display, c.wayland_socket, c.display);
    EXPECT_EQ(choice.order, c.order) << c.name;
    EXPECT_EQ(choice.forced, c.forced) << c.name;
  }
}

TEST(DesktopChoice, RefusesAnyOtherBackendInOneLine) {
  // Matching is exact: a capital letter or a trailing space is enough to be refused.
  for (const char* backend : {"Wayland", "x", "gtk", "wayland "}) {
    try {
      ChooseDesktop("sphere", backend, nullptr, nullptr, ":0");
      // Without this, a call that throws nothing would let the test pass.
      ADD_FAILURE() << backend << " was taken";
    } catch (const Exception& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("sphere: SPHERE_BACKEND is \"") + backend +
                    "\"; it takes wayland or x11");
    }
  }
}

}  // namespace
}  // namespace platform::linux_desktop
