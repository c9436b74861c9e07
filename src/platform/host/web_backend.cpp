// The web browser's back end: the screen on the page's canvas, frames presented only when the
// picture changed, the page's clock, and polls that give the browser its turn: an idle poll
// awaits the page's next input or its deadline (the program's stack kept by ASYNCIFY), so that a
// waiting screen costs no wake-ups.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/pointer_arrow.h"
#include "platform/host/web_parts.h"
#include "platform/input.h"
#include "platform/internal/backend.h"
#include "platform/internal/host_input.h"
#include "platform/speaker.h"
#include "platform/vga.h"

// The page side: web/lernox_page.js.
EM_JS(int, lx_page_open, (const char* arrow), {
  if (typeof document == 'undefined' || !Module.lxPage) return 0;
  return Module.lxPage.open(UTF8ToString(arrow)) ? 1 : 0;
});
EM_JS(double, lx_page_local_seconds, (),
      { return Math.floor(Date.now() / 1000) - new Date().getTimezoneOffset() * 60; });
EM_JS(void, lx_page_present, (const uint8_t* rgba, int height),
      { Module.lxPage.present(HEAPU8.subarray(rgba, rgba + 640 * height * 4), height); });
EM_JS(void, lx_page_pointer, (int shown), { Module.lxPage.pointer(shown != 0); });
EM_ASYNC_JS(void, lx_page_sleep, (double timeout_ms, int input_wakes),
            { await Module.lxPage.sleep(timeout_ms, input_wakes != 0); });
EM_JS(void, lx_page_ended, (), { Module.lxPage.ended(); });
EM_JS(void, lx_page_announce, (const char* text, int bytes),
      { Module.lxPage.announce(UTF8ToString(text, bytes)); });

namespace {

constexpr int kTextHeight = 400;
constexpr double kFrameIntervalMs = 1000.0 / 60;
// A program that polls without sleeping hands the browser its turn this often, so that the page
// paints and its input arrives.
constexpr int64_t kBusySliceMs = 10;

struct Page {
  double start_ms = 0;
  int64_t start_local_seconds = 0;
  bool shown_valid = false;  // a frame has gone out
  uint64_t shown_generation = 0;
  ScreenMode shown_mode = ScreenMode::kText;
  double next_frame_ms = 0;
  bool pointer_shown = false;
  uint64_t generation_at_last_poll = 0;
  PollKind last_poll = PollKind::kTimedWait;
  int64_t last_turn_ms = 0;  // when the browser last had its turn
  std::vector<uint8_t> attributes = std::vector<uint8_t>(kScreenWidth * kScreenHeight);
  std::vector<uint8_t> rgba = std::vector<uint8_t>(kScreenWidth * kScreenHeight * 4);
};
Page g_page;

int64_t NowMs() {
  return static_cast<int64_t>(emscripten_get_now() - g_page.start_ms);
}

bool FrameWanted() {
  return !g_page.shown_valid || g_page.shown_generation != DisplayGeneration() ||
         g_page.shown_mode != CurrentScreenMode();
}

void Present() {
  ScreenMode mode = CurrentScreenMode();
  int height = mode == ScreenMode::kText ? kTextHeight : kScreenHeight;
  if (mode == ScreenMode::kText)
    RenderTextAttributes(g_page.attributes.data());
  else
    RenderAttributes(g_page.attributes.data());
  // Each colour as the four bytes of a canvas pixel (red, green, blue, opaque), one word to store.
  uint32_t pixels[16];
  for (int attribute = 0; attribute < 16; ++attribute) {
    const uint32_t rgb = PaletteRgb(attribute);
    const uint8_t bytes[4] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb), 255};
    std::memcpy(&pixels[attribute], bytes, sizeof bytes);
  }
  uint8_t* out = g_page.rgba.data();
  const uint8_t* attributes = g_page.attributes.data();
  for (int i = 0; i < kScreenWidth * height; ++i, out += 4)
    std::memcpy(out, &pixels[attributes[i] & 15], 4);
  lx_page_present(g_page.rgba.data(), height);
  g_page.shown_valid = true;
  g_page.shown_generation = DisplayGeneration();
  g_page.shown_mode = mode;
}

// Presents when the display changed and a display refresh has passed since the last frame; the
// pointer is the page's cursor over the canvas, shown while the program shows it.
void PresentIfDue() {
  bool pointer = CurrentScreenMode() == ScreenMode::kGraphics && MousePointerVisible();
  if (pointer != g_page.pointer_shown) {
    lx_page_pointer(pointer ? 1 : 0);
    g_page.pointer_shown = pointer;
  }
  if (!FrameWanted()) return;
  double now_ms = static_cast<double>(NowMs());
  if (now_ms < g_page.next_frame_ms) return;
  Present();
  g_page.next_frame_ms =
      std::max(g_page.next_frame_ms + kFrameIntervalMs, now_ms - kFrameIntervalMs / 2);
}

void Sleep(int64_t timeout_ms, bool input_wakes = true) {
  lx_page_sleep(static_cast<double>(timeout_ms), input_wakes ? 1 : 0);
  g_page.last_turn_ms = NowMs();
}

void TurnIfBusy() {
  if (NowMs() - g_page.last_turn_ms >= kBusySliceMs) Sleep(0);
}

int64_t WebNowMs() {
  return NowMs();
}

int64_t WebStartLocalSeconds() {
  return g_page.start_local_seconds;
}

void WebPoll(PollKind kind, int64_t deadline_ms) {
  bool mouse_read = g_page.last_poll == PollKind::kMouse;
  g_page.last_poll = kind;
  bool input = WebDeliverInput(mouse_read, NowMs());
  PresentIfDue();
  // A button held for a program that reads the mouse goes to it at the next poll; one that reads
  // only keys sleeps until the hold ends, since the input behind the button waits for it.
  const int64_t hold_end_ms = WebHeldButtonDueMs();
  const bool held = hold_end_ms != INT64_MAX;
  bool pending = HostInputPending(kind) || (held ? kind == PollKind::kMouse : WebInputWaiting());
  uint64_t generation = DisplayGeneration();
  bool program_drew = generation != g_page.generation_at_last_poll;
  g_page.generation_at_last_poll = generation;
  int64_t now_ms = NowMs();
  int64_t wake_ms = std::min(deadline_ms, hold_end_ms);
  if (FrameWanted()) wake_ms = std::min(wake_ms, static_cast<int64_t>(g_page.next_frame_ms) + 1);
  if (input || pending || program_drew || wake_ms <= now_ms) {
    TurnIfBusy();
    return;
  }
  // Idle: await the page's next input, a held-back frame or the deadline (the wake-up rule of the
  // back-end interface); -1 awaits input alone.
  Sleep(wake_ms == INT64_MAX ? -1 : wake_ms - now_ms, !held);
  WebDeliverInput(false, NowMs());
  PresentIfDue();
}

void WebSound(int64_t start_ms, double freq_hz, double duration_ms, ToneVoice voice) {
  WebAudioQueue(NowMs(), start_ms, freq_hz, duration_ms, voice == ToneVoice::kSoft);
}

void WebSpeech(int64_t /*start_ms*/, std::string_view utf8_text, uint64_t /*generation*/,
               bool cuts_off, bool /*synthesized*/) {
  WebSpeak(utf8_text, cuts_off);
}

void WebAnnounce(std::string_view utf8_text) {
  lx_page_announce(utf8_text.data(), static_cast<int>(utf8_text.size()));
}

void WebKeepAlive() {}

// The page keeps the last screen; the program has ended.
void WebShutdown() {
  if (FrameWanted()) Present();
  WebAudioClose();
  lx_page_ended();
}

}  // namespace

bool OpenWebBackend() {
  std::string arrow;
  for (std::string_view row : kPointerArrow) arrow += std::string(row) + "\n";
  if (lx_page_open(arrow.c_str()) == 0) return false;
  g_page.start_ms = emscripten_get_now();
  g_page.start_local_seconds = static_cast<int64_t>(lx_page_local_seconds());
  // No sample path: the speech service starts no synthesizer of its own; the page speaks.
  // No pump: the page's events arrive only when the program gives the browser its turn.
  g_backend = Backend{WebNowMs,   WebStartLocalSeconds, WebPoll, WebSound,    WebSpeech,
                      nullptr,    WebKeepAlive,         nullptr, WebShutdown, WebRunProgram,
                      WebAnnounce};
  return true;
}
