// Key press to changed pixels as the X server sees them: presses keys with XTest and waits for the
// damage that the window's client then draws (XDamage), a bench target with nothing of the
// program in it. Each step is "+KEYSYM" (timed) or "-KEYSYM" (not timed); the list
// of steps is repeated ROUNDS times. A step waits until the window has had no damage for 60 ms.
// Prints one line a timed step: milliseconds from the press to the first and to the last damage.
// Exits 1 when the server cannot be reached or a key brings no damage, 3 when the connection is
// lost on the way (the server went or dropped the probe), saying which on standard error.
// Usage: x_key_probe WINDOW_ID ROUNDS STEP...
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kQuietMs = 60;
constexpr double kGiveUpMs = 2000;

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

int g_keys_pressed = 0;

[[noreturn]] int LoseConnection(Display* display) {
  std::fprintf(stderr, "x_key_probe: the connection to %s was lost after %d keys\n",
               DisplayString(display), g_keys_pressed);
  std::_Exit(3);
}

struct Probe {
  Display* display = nullptr;
  int damage_event = 0;
  Damage damage = 0;
};

// Reads events until none came for kQuietMs (or kGiveUpMs passed); returns the times of the first
// and the last damage, or -1 for none.
void AwaitQuiet(Probe& probe, double& first_ms, double& last_ms) {
  first_ms = last_ms = -1;
  const double start = NowMs();
  double last_event = start;
  for (;;) {
    while (XPending(probe.display) > 0) {
      XEvent event;
      XNextEvent(probe.display, &event);
      if (event.type == probe.damage_event + XDamageNotify) {
        const double now = NowMs();
        if (first_ms < 0) first_ms = now;
        last_ms = last_event = now;
        XDamageSubtract(probe.display, probe.damage, None, None);
      }
    }
    const double now = NowMs();
    const bool waited_for_damage = first_ms < 0 && now - start < kGiveUpMs;
    if (!waited_for_damage && now - last_event >= kQuietMs) return;
    if (first_ms < 0 && now - start >= kGiveUpMs) return;
    pollfd connection{ConnectionNumber(probe.display), POLLIN, 0};
    poll(&connection, 1, 5);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: x_key_probe WINDOW_ID ROUNDS STEP...\n", stderr);
    return 2;
  }
  Probe probe;
  probe.display = XOpenDisplay(nullptr);
  if (probe.display == nullptr) {
    std::fputs("x_key_probe: no X server\n", stderr);
    return 1;
  }
  XSetIOErrorHandler(LoseConnection);
  int damage_error = 0, xtest_event = 0, xtest_error = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(probe.display, &probe.damage_event, &damage_error) ||
      !XTestQueryExtension(probe.display, &xtest_event, &xtest_error, &major, &minor))
    return 1;
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int rounds = std::atoi(argv[2]);
  struct Step {
    KeyCode code;
    bool timed;
  };
  std::vector<Step> steps;
  for (int i = 3; i < argc; ++i) {
    const KeySym keysym = XStringToKeysym(argv[i] + 1);
    const KeyCode code = XKeysymToKeycode(probe.display, keysym);
    if (keysym == NoSymbol || code == 0) return 2;
    steps.push_back({code, argv[i][0] == '+'});
  }
  probe.damage = XDamageCreate(probe.display, window, XDamageReportRawRectangles);
  XSync(probe.display, False);
  double first = 0, last = 0;
  AwaitQuiet(probe, first, last);
  for (int round = 0; round < rounds; ++round) {
    for (const Step& step : steps) {
      const double pressed = NowMs();
      XTestFakeKeyEvent(probe.display, step.code, True, CurrentTime);
      XTestFakeKeyEvent(probe.display, step.code, False, CurrentTime);
      XFlush(probe.display);
      ++g_keys_pressed;
      AwaitQuiet(probe, first, last);
      if (!step.timed) continue;
      if (first < 0) {
        std::fputs("x_key_probe: no damage after a key\n", stderr);
        return 1;
      }
      std::printf("%.3f %.3f\n", first - pressed, last - pressed);
    }
  }
  std::fflush(stdout);
  XDamageDestroy(probe.display, probe.damage);
  XCloseDisplay(probe.display);
  return 0;
}
