// Waits until a colour covers part of the screen and prints when it did:
//
//   zorv-pixel-wait DISPLAY RRGGBB TIMEOUT_MS
//
// Every 2 ms two rows of the root window (at a third and at half the screen's
// height) are read with XGetImage; once at least 200 pixels of one row are
// within 3 of the colour in every channel, the CLOCK_MONOTONIC time (the clock
// of Python's time.monotonic()) is printed in seconds and the program ends
// with status 0. Status 1 when the time runs out, 2 on bad arguments or when
// the display cannot be opened. "ready" is printed once polling has begun.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

double monotonic_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

bool near(unsigned a, unsigned b) { return (a > b ? a - b : b - a) <= 3; }

int matching_pixels(Display* dpy, Window root, int y, int width, unsigned rgb) {
  XImage* img = XGetImage(dpy, root, 0, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
  if (!img) return 0;
  int count = 0;
  for (int x = 0; x < width; ++x) {
    unsigned long p = XGetPixel(img, x, 0);
    unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    if (near(r, (rgb >> 16) & 0xff) && near(g, (rgb >> 8) & 0xff) && near(b, rgb & 0xff)) ++count;
  }
  XDestroyImage(img);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::strlen(argv[2]) != 6) {
    std::fprintf(stderr, "usage: zorv-pixel-wait DISPLAY RRGGBB TIMEOUT_MS\n");
    return 2;
  }
  char* end = nullptr;
  unsigned rgb = static_cast<unsigned>(std::strtoul(argv[2], &end, 16));
  if (*end != '\0') return 2;
  double deadline = monotonic_seconds() + std::atof(argv[3]) / 1000.0;
  Display* dpy = XOpenDisplay(argv[1]);
  if (!dpy) {
    std::fprintf(stderr, "zorv-pixel-wait: cannot open display %s\n", argv[1]);
    return 2;
  }
  Window root = DefaultRootWindow(dpy);
  int width = DisplayWidth(dpy, DefaultScreen(dpy));
  int height = DisplayHeight(dpy, DefaultScreen(dpy));
  std::printf("ready\n");
  std::fflush(stdout);
  const timespec pause{0, 2'000'000};
  while (monotonic_seconds() < deadline) {
    for (int y : {height / 3, height / 2}) {
      if (matching_pixels(dpy, root, y, width, rgb) >= 200) {
        std::printf("%.6f\n", monotonic_seconds());
        XCloseDisplay(dpy);
        return 0;
      }
    }
    nanosleep(&pause, nullptr);
  }
  XCloseDisplay(dpy);
  return 1;
}
