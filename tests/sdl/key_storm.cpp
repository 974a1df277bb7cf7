// key_storm COUNT SECONDS KEY...: COUNT key strokes (press and release), the
// KEYs (X keysym names) in turn, spread evenly over SECONDS, typed through XTest
// into whatever window has the focus, as a hand on the keyboard would type them.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: key_storm COUNT SECONDS KEY...\n", stderr);
    return 64;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  const double seconds = std::strtod(argv[2], nullptr);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("key_storm: cannot open the display\n", stderr);
    return 1;
  }
  std::vector<KeyCode> codes;
  for (int k = 3; k < argc; ++k) {
    const KeySym sym = XStringToKeysym(argv[k]);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) {
      std::fprintf(stderr, "key_storm: no key %s\n", argv[k]);
      return 64;
    }
    codes.push_back(code);
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  for (long n = 0; n < count; ++n) {
    const KeyCode code = codes[static_cast<std::size_t>(n) % codes.size()];
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_until(
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds * (n + 1) / count)));
  }
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
