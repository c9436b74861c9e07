// The page's mouse and keyboard for the web browser's back end: the events the page queued (the
// pointer already in screen pixels), buttons, the keys with codes of their own, and typed
// characters in code page 437.
#include <emscripten.h>

#include <cstdint>
#include <string_view>

#include "platform/cp437.h"
#include "platform/host/web_parts.h"
#include "platform/input.h"
#include "platform/internal/host_input.h"

// The page's queue: the oldest event into fields (kind, x, y, button or modifiers) and, for a key,
// its DOM key name; returns 0 when the queue is empty.
EM_JS(int, lx_page_take_event, (int* fields, char* name, int name_bytes), {
  const event = Module.lxPage.takeEvent();
  if (!event) return 0;
  HEAP32[fields >> 2] = event.kind;
  HEAP32[(fields >> 2) + 1] = event.x | 0;
  HEAP32[(fields >> 2) + 2] = event.y | 0;
  HEAP32[(fields >> 2) + 3] = event.extra | 0;
  stringToUTF8(event.key || "", name, name_bytes);
  return 1;
});
EM_JS(int, lx_page_events_waiting, (), { return Module.lxPage.eventsWaiting() ? 1 : 0; });

namespace {

// The kinds of the page's events.
enum EventKind { kMove = 1, kButtonDown = 2, kButtonUp = 3, kKey = 4, kFocusLost = 5 };
// The key's modifiers.
constexpr int kAlt = 1, kControl = 2, kMeta = 4;
// A program that never reads the mouse gets a held-back release after this long.
constexpr int64_t kHoldReleaseMs = 250;

struct PageEvent {
  int kind = 0, x = 0, y = 0, extra = 0;
  char key[32] = {};
};

struct InputState {
  uint16_t buttons = 0;
  // A button went up or down and the program has not read the mouse since; the next change of a
  // button then waits (held) until it has.
  bool button_unread = false;
  bool button_held = false;
  PageEvent held_button;
  int64_t button_held_since_ms = 0;
};
InputState g_input;

struct NamedKey {
  std::string_view name;
  uint8_t code, scan;
};
// Keys with a control code or a scan code of their own. The keypad's keys arrive under these
// names while Num Lock is off and as characters while it is on.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", 13, 0},
    {"Backspace", 8, 0},
    {"Escape", 27, 0},
    {"Tab", 9, 0},
    {"ArrowUp", 0, scan::kUp},
    {"ArrowDown", 0, scan::kDown},
    {"ArrowLeft", 0, scan::kLeft},
    {"ArrowRight", 0, scan::kRight},
    {"Home", 0, scan::kHome},
    {"End", 0, scan::kEnd},
    {"PageUp", 0, scan::kPgUp},
    {"PageDown", 0, scan::kPgDn},
    {"Insert", 0, scan::kIns},
    {"Delete", 0, scan::kDel},
};

void DeliverKey(std::string_view name, int modifiers) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) {
      HostKey(key.code, key.scan);
      return;
    }
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int number = name[1] - '0';
    if (name.size() == 3) number = number * 10 + (name[2] - '0');
    if (number >= 1 && number <= 10) HostKey(0, static_cast<uint8_t>(scan::kF1 + number - 1));
    return;
  }
  // A character: one code point (DOM names of other keys are words). Control and Meta with a
  // letter are the browser's shortcuts; AltGr arrives as Control with Alt and types.
  bool shortcut =
      (modifiers & kMeta) != 0 || ((modifiers & kControl) != 0 && (modifiers & kAlt) == 0);
  if (shortcut || name.empty()) return;
  std::size_t end = 0;
  DecodeUtf8(name, end);
  if (end == name.size()) HostTypeText(name);
}

uint16_t ButtonBit(int dom_button) {
  if (dom_button == 0) return 1;
  if (dom_button == 2) return 2;
  return 0;
}

void Deliver(const PageEvent& event) {
  switch (event.kind) {
    case kMove:
      HostMouse(event.x, event.y, g_input.buttons);
      break;
    case kButtonDown:
      g_input.buttons = static_cast<uint16_t>(g_input.buttons | ButtonBit(event.extra));
      HostMouse(event.x, event.y, g_input.buttons);
      break;
    case kButtonUp:
      g_input.buttons = static_cast<uint16_t>(g_input.buttons & ~ButtonBit(event.extra));
      HostMouse(event.x, event.y, g_input.buttons);
      break;
    case kKey:
      DeliverKey(event.key, event.extra);
      break;
    case kFocusLost:
      // A button released outside the page would otherwise stay pressed.
      g_input.buttons = 0;
      HostMouse(HostMouseX(), HostMouseY(), 0);
      break;
    default:
      break;
  }
}

}  // namespace

bool WebDeliverInput(bool mouse_read, int64_t now_ms) {
  if (mouse_read) g_input.button_unread = false;
  bool input = false;
  if (g_input.button_held &&
      (!g_input.button_unread || now_ms - g_input.button_held_since_ms >= kHoldReleaseMs)) {
    g_input.button_held = false;
    g_input.button_unread = true;
    Deliver(g_input.held_button);
    input = true;
  }
  PageEvent event;
  int fields[4];
  while (!g_input.button_held && lx_page_take_event(fields, event.key, sizeof event.key) != 0) {
    event.kind = fields[0];
    event.x = fields[1];
    event.y = fields[2];
    event.extra = fields[3];
    // A press and its release, or a release and the next press, can arrive between two polls;
    // the second then waits until the program has read the mouse once.
    if (event.kind == kButtonDown || event.kind == kButtonUp) {
      if (g_input.button_unread) {
        g_input.button_held = true;
        g_input.held_button = event;
        g_input.button_held_since_ms = now_ms;
        break;
      }
      g_input.button_unread = true;
    }
    Deliver(event);
    input = true;
  }
  return input;
}

int64_t WebHeldButtonDueMs() {
  return g_input.button_held ? g_input.button_held_since_ms + kHoldReleaseMs : INT64_MAX;
}

bool WebInputWaiting() {
  return g_input.button_held || lx_page_events_waiting() != 0;
}
