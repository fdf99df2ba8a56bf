// The fair floor of start-up: a bare Xlib window of the form's size that
// shows one caption through Xft, in the font the program uses. It answers
// _NET_WM_PING and ends on WM_DELETE_WINDOW, as the program does, so that
// the bench can time and close both alike.

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kCaption[] = "Draw";

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "bare_xft_window: cannot open the display\n");
    return EXIT_FAILURE;
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  XftFont* font =
      XftFontOpen(display, screen, XFT_FAMILY, XftTypeString, "sans-serif",
                  XFT_PIXEL_SIZE, XftTypeDouble, 12.0, nullptr);
  if (!font) {
    std::fprintf(stderr, "bare_xft_window: no font for sans-serif\n");
    return EXIT_FAILURE;
  }
  const Window window =
      XCreateSimpleWindow(display, root, 0, 0, 650, 516, 0, 0, 0xF0F0F0);
  XStoreName(display, window, "bare");
  Atom protocols[] = {XInternAtom(display, "WM_DELETE_WINDOW", False),
                      XInternAtom(display, "_NET_WM_PING", False)};
  XSetWMProtocols(display, window, protocols, 2);
  XSelectInput(display, window, ExposureMask);
  XftDraw* draw = XftDrawCreate(display, window, DefaultVisual(display, screen),
                                DefaultColormap(display, screen));
  XftColor black{};
  black.color.alpha = 0xFFFF;
  XMapWindow(display, window);

  for (bool open = true; open;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      XftDrawStringUtf8(draw, &black, font, 560, 32,
                        reinterpret_cast<const FcChar8*>(kCaption),
                        sizeof kCaption - 1);
    } else if (event.type == ClientMessage) {
      const Atom protocol = static_cast<Atom>(event.xclient.data.l[0]);
      if (protocol == protocols[0]) {
        open = false;
      } else if (protocol == protocols[1]) {
        event.xclient.window = root;
        XSendEvent(display, root, False,
                   SubstructureNotifyMask | SubstructureRedirectMask, &event);
      }
    }
  }
  XftDrawDestroy(draw);
  XftFontClose(display, font);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return EXIT_SUCCESS;
}
