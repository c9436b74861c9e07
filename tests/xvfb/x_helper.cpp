// What the tests under Xvfb need from the X server beyond xdotool. "close WINDOW_ID": asks the
// window to close as a window manager's close button does (WM_DELETE_WINDOW); Xvfb runs no window
// manager. "bind KEYSYM...": puts each keysym on a spare key for good, so that xdotool types it
// with that key instead of binding one for a moment, which a slow client sees too late.
// "cursor": prints the cursor the server shows: "X Y WIDTH HEIGHT XHOT YHOT", then the ARGB of its
// pixels at the hot spot and at one sixteenth of its width and three sixteenths of its height.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Close(Display* display, const char* window_id) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::strtoul(window_id, nullptr, 0);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  return XSendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0 ? 0 : 1;
}

int Bind(Display* display, int count, char** names) {
  int min_keycode = 0, max_keycode = 0, per_keycode = 0;
  XDisplayKeycodes(display, &min_keycode, &max_keycode);
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(min_keycode),
                                    max_keycode - min_keycode + 1, &per_keycode);
  int next = max_keycode;
  for (int i = 0; i < count; ++i) {
    KeySym keysym = XStringToKeysym(names[i]);
    if (keysym == NoSymbol) return 2;
    // A key without any symbol, searched from the top of the range.
    while (next >= min_keycode) {
      KeySym* row = map + (next - min_keycode) * per_keycode;
      bool empty = true;
      for (int k = 0; k < per_keycode; ++k) empty = empty && row[k] == NoSymbol;
      if (empty) break;
      --next;
    }
    if (next < min_keycode) return 1;
    XChangeKeyboardMapping(display, next, 1, &keysym, 1);
    map[(next - min_keycode) * per_keycode] = keysym;
    --next;
  }
  XFree(map);
  XSync(display, False);
  return 0;
}

int ShowCursor(Display* display) {
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (image == nullptr) return 1;
  auto pixel = [&](int x, int y) {
    return static_cast<unsigned long>(image->pixels[y * image->width + x]) & 0xFFFFFFFFul;
  };
  std::printf("%d %d %d %d %d %d %08lx %08lx\n", image->x, image->y, image->width, image->height,
              image->xhot, image->yhot, pixel(image->xhot, image->yhot),
              pixel(image->width / 16, image->height * 3 / 16));
  XFree(image);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = argc >= 2 ? XOpenDisplay(nullptr) : nullptr;
  if (display == nullptr) {
    std::fputs("usage: x_helper close WINDOW_ID | bind KEYSYM... | cursor (with DISPLAY set)\n",
               stderr);
    return 2;
  }
  int status = 2;
  if (std::strcmp(argv[1], "close") == 0) status = Close(display, argv[2]);
  if (std::strcmp(argv[1], "bind") == 0) status = Bind(display, argc - 2, argv + 2);
  if (std::strcmp(argv[1], "cursor") == 0) status = ShowCursor(display);
  XCloseDisplay(display);
  return status;
}
