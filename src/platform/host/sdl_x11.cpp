// What the SDL2 back end does on X11 itself: waiting for the window's events on the connection, an
// error handler under which a request to a window that no longer exists is survivable, and the
// loss of the window or of the connection as a request to end.
#include <algorithm>
#include <cstdint>

#include "platform/host/sdl_parts.h"

namespace {

bool KeyEventQueued() {
  return SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_TEXTINPUT) > 0;
}

// Without a connection to wait on: SDL's own wait, which returns at once while the mouse's events
// wait behind a held button; for the keyboard alone it looks every 10 ms.
bool WaitWithoutConnection(int timeout_ms, bool keys_only) {
  if (!keys_only) return SDL_WaitEventTimeout(nullptr, timeout_ms) != 0;
  const uint64_t end_ms = SDL_GetTicks64() + static_cast<uint64_t>(std::max(timeout_ms, 0));
  for (;;) {
    SDL_PumpEvents();
    if (KeyEventQueued()) return true;
    const uint64_t now_ms = SDL_GetTicks64();
    if (now_ms >= end_ms) return false;
    SDL_Delay(static_cast<uint32_t>(std::min<uint64_t>(end_ms - now_ms, 10)));
  }
}

}  // namespace

#ifdef LX_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>

#include "platform/internal/backend.h"

namespace {

using XErrorHandlerFunction = int (*)(Display*, XErrorEvent*);
XErrorHandlerFunction g_previous_handler = nullptr;
bool g_installed = false;
Window g_watched_window = 0;
bool g_connection_lost = false;

// A window manager may destroy its windows (a frame, the focus) at any time, and a request that
// names one of them then fails after the fact. What is gone cannot be harmed: such errors are
// dropped, every other one goes to the handler that was there before (SDL's, which restores the
// display mode, then Xlib's).
int TolerateVanishedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  return g_previous_handler != nullptr ? g_previous_handler(display, error) : 0;
}

Display* X11Display(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  return info.info.x11.display;
}

// Xlib ends the process when this returns; the program's end comes first. Nothing may speak to
// the server any more.
int EndOnConnectionLoss(Display* /*display*/) {
  if (!g_connection_lost) {
    g_connection_lost = true;
    std::fputs("lernox: the connection to the X server was lost; the program ends\n", stderr);
    PlatformEndOnHostFailure();
  }
  return 0;
}

}  // namespace

void SdlWatchWindowLoss(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  g_watched_window = info.info.x11.window;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  XSetIOErrorHandler(EndOnConnectionLoss);
}

bool SdlWindowDestroyed(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x_event = event.syswm.msg->msg.x11.event;
  return x_event.type == DestroyNotify && g_watched_window != 0 &&
         x_event.xdestroywindow.window == g_watched_window;
}

bool SdlConnectionLost() {
  return g_connection_lost;
}

void SdlTolerateVanishedWindows() {
  if (g_installed) return;
  g_installed = true;
  g_previous_handler = XSetErrorHandler(TolerateVanishedWindows);
}

// SDL's own wait wakes itself with an event to the window sent through a second connection; the
// server may take that after the window's destruction on the first, and the error then ends the
// program inside SDL_Quit. Waiting on the connection here sends nothing.
bool SdlWaitForEvent(SDL_Window* window, int timeout_ms, bool keys_only) {
  Display* display = X11Display(window);
  if (display == nullptr) return WaitWithoutConnection(timeout_ms, keys_only);
  if (keys_only ? KeyEventQueued()
                : SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    return true;
  if (XEventsQueued(display, QueuedAfterFlush) > 0) return true;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  return poll(&connection, 1, timeout_ms) > 0;
}

#else

void SdlTolerateVanishedWindows() {}
void SdlWatchWindowLoss(SDL_Window*) {}
bool SdlWindowDestroyed(const SDL_Event&) {
  return false;
}
bool SdlConnectionLost() {
  return false;
}

bool SdlWaitForEvent(SDL_Window*, int timeout_ms, bool keys_only) {
  return WaitWithoutConnection(timeout_ms, keys_only);
}

#endif
