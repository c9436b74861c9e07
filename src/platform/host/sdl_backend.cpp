// The SDL2 back end: the "LERNOX-PRO" window with the screen at the largest size that fits (whole
// factors sharp, the rest of a fraction filtered), frames presented only when the picture
// changed, the host clock, and polls that sleep while idle.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/host/sdl_parts.h"
#include "platform/input.h"
#include "platform/internal/backend.h"
#include "platform/internal/host_input.h"
#include "platform/internal/host_settings.h"
#include "platform/internal/vga_host.h"
#include "platform/vga.h"

namespace {

constexpr int kTextHeight = 400;
constexpr int kMaxScale = 16;
constexpr double kDefaultRefreshHz = 60;
constexpr int64_t kHoldReleaseMs = 250;

// What a presented frame showed; a frame goes out only when this differs from the last one.
struct ShownState {
  uint64_t generation = 0;
  ScreenMode mode = ScreenMode::kText;
  bool pointer = false;
  int pointer_x = 0, pointer_y = 0;
  bool operator==(const ShownState&) const = default;
};

constexpr size_t kPlaneBytesShown = static_cast<size_t>(kBytesPerRow) * kScreenHeight;

// A rectangle of the picture in pixels, bounds inclusive; none when x1 > x2.
struct Region {
  int x1 = kScreenWidth, y1 = kScreenHeight, x2 = -1, y2 = -1;
  bool Empty() const { return x1 > x2; }
  void Add(const Region& other) {
    x1 = std::min(x1, other.x1);
    y1 = std::min(y1, other.y1);
    x2 = std::max(x2, other.x2);
    y2 = std::max(y2, other.y2);
  }
  SDL_Rect Rect() const { return SDL_Rect{x1, y1, x2 - x1 + 1, y2 - y1 + 1}; }
};

Region WholePicture(int height) {
  return Region{0, 0, kScreenWidth - 1, height - 1};
}

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // The picture at the largest whole multiple that fits, for a place of the window that is no
  // whole multiple; made when first needed, again for another multiple.
  SDL_Texture* sharp = nullptr;
  int sharp_scale = 0;
  uint64_t start_ticks = 0;
  int64_t start_local_seconds = 0;
  double frame_interval_ms = 1000.0 / kDefaultRefreshHz;
  bool fullscreen = false;
  // The pointer as a cursor of the window system, drawn at the picture's scale, so that moving
  // it changes no frame; where the window system refuses, it is drawn into the frame instead.
  SDL_Cursor* cursor = nullptr;
  int cursor_scale = 0;
  bool cursor_shown = false;
  bool pointer_in_frame = false;
  bool destroyed = false;  // destroyed from outside: nothing is drawn into it any more

  bool shown_valid = false;  // a frame has gone out and the window still shows it
  ShownState shown;
  uint64_t generation_at_last_poll = 0;
  // A button went up or down and the program has not read the mouse since; the next change of
  // a button then waits (held) until it has.
  bool button_unread = false;
  bool button_held = false;
  SDL_Event held_button{};
  int64_t button_held_since_ms = 0;
  PollKind last_poll = PollKind::kTimedWait;

  // The window's own pixels outlive a present only with the software renderer, which draws
  // into the window's surface: there a changed rectangle is all that needs drawing. Its
  // textures are plain pixels too, and locking one gives them, not a buffer to fill.
  bool keeps_pixels = false;
  // Where the picture went at the last clear; a window cleared for this place needs no clear.
  bool cleared = false;
  int cleared_width = 0, cleared_height = 0;
  SDL_Rect cleared_target{};
  bool frame_owed = false;      // the display differs from the frame shown
  double unshown_since_ms = 0;  // since when
  double last_frame_ms = -1e9;

  // The text screen's attributes; where the pointer is drawn into the frame, the picture through
  // the palette (0x00RRGGBB) and the frame with the pointer over it.
  std::vector<uint8_t> attributes = std::vector<uint8_t>(kScreenWidth * kScreenHeight);
  std::vector<uint32_t> picture = std::vector<uint32_t>(kScreenWidth * kScreenHeight);
  std::vector<uint32_t> frame = std::vector<uint32_t>(kScreenWidth * kScreenHeight);
  std::vector<uint32_t> presented = std::vector<uint32_t>(kScreenWidth * kScreenHeight);
  // The texture (the picture, with the pointer in the frame) shows the display of
  // picture_generation.
  bool picture_valid = false;
  std::array<uint32_t, 16> colours{};  // the palette of the picture
  PlanePalette plane_palette{};
  // The planes as the picture shows them, plane after plane.
  std::vector<uint8_t> converted = std::vector<uint8_t>(4 * kPlaneBytesShown);
  // The byte columns of each row that changed at the last look (none when first > last).
  std::array<int, kScreenHeight> first_changed{}, last_changed{};
  uint64_t picture_generation = 0;
  ScreenMode picture_mode = ScreenMode::kText;
  int presented_height = 0;
};
Window g_window;

int64_t NowMs() {
  return static_cast<int64_t>(SDL_GetTicks64() - g_window.start_ticks);
}

int64_t LocalSecondsNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int64_t>(now) + local.tm_gmtoff;
}

int PictureHeight(ScreenMode mode) {
  return mode == ScreenMode::kText ? kTextHeight : kScreenHeight;
}

// The picture's place in an output of the given size: the largest area of the picture's aspect
// that fits, centred (a whole multiple of the picture where the output allows one exactly).
SDL_Rect Letterbox(int output_width, int output_height, int picture_height) {
  const double fit = std::min(static_cast<double>(output_width) / kScreenWidth,
                              static_cast<double>(output_height) / picture_height);
  const int width =
      std::clamp(static_cast<int>(std::lround(kScreenWidth * fit)), 1, std::max(output_width, 1));
  const int height = std::clamp(static_cast<int>(std::lround(picture_height * fit)), 1,
                                std::max(output_height, 1));
  return SDL_Rect{(output_width - width) / 2, (output_height - height) / 2, width, height};
}

// Puts the whole picture on a place that is no whole multiple of it: each pixel becomes a block
// of the largest whole multiple that fits (nearest neighbour), and only that image is scaled
// the rest of the way with a linear filter, so that the pixels stay sharp and only their edges
// blend. Returns false when the renderer cannot draw into a texture.
bool PutSharplyScaled(int height, const SDL_Rect& target) {
  const int scale = std::max(1, std::min(target.w / kScreenWidth, target.h / height));
  const SDL_Rect source{0, 0, kScreenWidth, height};
  if (scale == 1) {
    SDL_SetTextureScaleMode(g_window.texture, SDL_ScaleModeLinear);
    SDL_RenderCopy(g_window.renderer, g_window.texture, &source, &target);
    SDL_SetTextureScaleMode(g_window.texture, SDL_ScaleModeNearest);
    return true;
  }
  if (g_window.sharp_scale != scale) {
    if (g_window.sharp != nullptr) SDL_DestroyTexture(g_window.sharp);
    g_window.sharp =
        SDL_CreateTexture(g_window.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                          kScreenWidth * scale, kScreenHeight * scale);
    g_window.sharp_scale = g_window.sharp != nullptr ? scale : 0;
    if (g_window.sharp == nullptr) return false;
    SDL_SetTextureBlendMode(g_window.sharp, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(g_window.sharp, SDL_ScaleModeLinear);
  }
  const SDL_Rect blocks{0, 0, kScreenWidth * scale, height * scale};
  if (SDL_SetRenderTarget(g_window.renderer, g_window.sharp) != 0) return false;
  SDL_RenderCopy(g_window.renderer, g_window.texture, &source, &blocks);
  SDL_SetRenderTarget(g_window.renderer, nullptr);
  SDL_RenderCopy(g_window.renderer, g_window.sharp, &blocks, &target);
  return true;
}

PicturePlacement CurrentPlacement() {
  PicturePlacement placement;
  int width = kScreenWidth, height = kScreenHeight;
  SDL_GetWindowSize(g_window.window, &width, &height);
  placement.picture_height = PictureHeight(CurrentScreenMode());
  placement.window_rect = Letterbox(width, height, placement.picture_height);
  return placement;
}

ShownState DisplayState() {
  ShownState state;
  state.generation = DisplayGeneration();
  state.mode = CurrentScreenMode();
  state.pointer =
      g_window.pointer_in_frame && state.mode == ScreenMode::kGraphics && MousePointerVisible();
  if (state.pointer) {
    state.pointer_x = HostMouseX();
    state.pointer_y = HostMouseY();
  }
  return state;
}

// What changed in the display since the last look: the rectangle around the graphics screen's
// rows whose planes differ from the copy kept of them (all of the screen after a palette or mode
// change), or the whole text screen. Keeps the planes and the palette for the next look.
Region TakeChanges(ScreenMode mode) {
  std::array<uint32_t, 16> colours;
  for (int attribute = 0; attribute < 16; ++attribute)
    colours[static_cast<size_t>(attribute)] = PaletteRgb(attribute);
  const bool all =
      !g_window.picture_valid || g_window.picture_mode != mode || colours != g_window.colours;
  if (all) g_window.plane_palette = PlanePaletteOf(colours);
  g_window.colours = colours;
  if (mode == ScreenMode::kText) return WholePicture(kTextHeight);
  const VgaPlanes& planes = VideoPlanes();
  if (all) {
    for (size_t p = 0; p < 4; ++p)
      std::memcpy(g_window.converted.data() + p * kPlaneBytesShown, planes[p].data(),
                  kPlaneBytesShown);
    g_window.first_changed.fill(0);
    g_window.last_changed.fill(kBytesPerRow - 1);
    return WholePicture(kScreenHeight);
  }
  Region changed;
  for (int y = 0; y < kScreenHeight; ++y) {
    const size_t offset = static_cast<size_t>(y * kBytesPerRow);
    size_t first = kBytesPerRow, last = 0;
    for (size_t p = 0; p < 4; ++p) {
      const uint8_t* now = planes[p].data() + offset;
      uint8_t* was = g_window.converted.data() + p * kPlaneBytesShown + offset;
      if (std::memcmp(now, was, kBytesPerRow) == 0) continue;
      size_t from = 0, to = kBytesPerRow - 1;
      while (now[from] == was[from]) ++from;
      while (now[to] == was[to]) --to;
      std::memcpy(was + from, now + from, to - from + 1);
      first = std::min(first, from);
      last = std::max(last, to);
    }
    g_window.first_changed[static_cast<size_t>(y)] = static_cast<int>(first);
    g_window.last_changed[static_cast<size_t>(y)] = static_cast<int>(last);
    if (first <= last)
      changed.Add(Region{static_cast<int>(8 * first), y, static_cast<int>(8 * last + 7), y});
  }
  return changed;
}

// Writes the pixels of a rectangle of the display through the palette into out, pitch_pixels
// apart from row to row; a graphics rectangle lies on whole byte columns. Where out keeps what
// it held, only what changed at the last look is written.
void WritePixels(ScreenMode mode, Region region, uint32_t* out, int pitch_pixels,
                 bool out_keeps_pixels) {
  if (mode == ScreenMode::kText) {
    RenderTextAttributes(g_window.attributes.data());
    for (int y = region.y1; y <= region.y2; ++y, out += pitch_pixels) {
      const uint8_t* in = g_window.attributes.data() + y * kScreenWidth;
      for (int x = region.x1; x <= region.x2; ++x)
        out[x - region.x1] = g_window.colours[in[x] & 15];
    }
    return;
  }
  const VgaPlanes& planes = VideoPlanes();
  const int region_first = region.x1 / 8;
  for (int y = region.y1; y <= region.y2; ++y, out += pitch_pixels) {
    int first = region_first, last = region.x2 / 8;
    if (out_keeps_pixels) {
      first = g_window.first_changed[static_cast<size_t>(y)];
      last = g_window.last_changed[static_cast<size_t>(y)];
    }
    if (first <= last)
      PlaneRowColours(planes, y, first, last, g_window.plane_palette,
                      out + 8 * (first - region_first));
  }
}

// Brings the texture up to the display. With the pointer a cursor of its own the changed
// rectangle is written straight into the texture; else into the picture, which the frame with
// the pointer is made from. Returns the rectangle that changed.
Region UpdatePicture(ScreenMode mode) {
  const Region changed = TakeChanges(mode);
  if (changed.Empty()) return changed;
  const SDL_Rect rect = changed.Rect();
  void* pixels = nullptr;
  int pitch = 0;
  if (!g_window.pointer_in_frame &&
      SDL_LockTexture(g_window.texture, &rect, &pixels, &pitch) == 0) {
    WritePixels(mode, changed, static_cast<uint32_t*>(pixels),
                pitch / static_cast<int>(sizeof(uint32_t)), g_window.keeps_pixels);
    SDL_UnlockTexture(g_window.texture);
    return changed;
  }
  uint32_t* picture = g_window.picture.data() + changed.y1 * kScreenWidth + changed.x1;
  // The picture is kept up only while the frames are made from it.
  WritePixels(mode, changed, picture, kScreenWidth, g_window.pointer_in_frame);
  if (!g_window.pointer_in_frame)
    SDL_UpdateTexture(g_window.texture, &rect, picture,
                      kScreenWidth * static_cast<int>(sizeof(uint32_t)));
  return changed;
}

// Puts a changed rectangle of the texture on the window with one present, scaled by the
// renderer. The window is cleared and the whole picture copied only where its pixels may be
// gone: a new place of the picture, a new window surface, or a renderer that does not keep them.
void PutOnWindow(int height, Region region) {
  int output_width = kScreenWidth, output_height = kScreenHeight;
  SDL_GetRendererOutputSize(g_window.renderer, &output_width, &output_height);
  const SDL_Rect target = Letterbox(output_width, output_height, height);
  const bool same_place = g_window.cleared && g_window.cleared_width == output_width &&
                          g_window.cleared_height == output_height &&
                          SDL_RectEquals(&target, &g_window.cleared_target);
  if (!same_place) {
    SDL_SetRenderDrawColor(g_window.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_window.renderer);
    g_window.cleared = g_window.keeps_pixels;
    g_window.cleared_width = output_width;
    g_window.cleared_height = output_height;
    g_window.cleared_target = target;
  }
  // A picture on a place that is no whole multiple of it is copied whole: its pixels do not map
  // to whole blocks, and the filter blends each with its neighbours.
  const int scale = target.w / kScreenWidth;
  const bool whole_multiple =
      scale >= 1 && target.w == kScreenWidth * scale && target.h == height * scale;
  if (!same_place || !g_window.shown_valid || !whole_multiple) region = WholePicture(height);
  const SDL_Rect source = region.Rect();
  if (whole_multiple) {
    const SDL_Rect place{target.x + source.x * scale, target.y + source.y * scale, source.w * scale,
                         source.h * scale};
    SDL_RenderCopy(g_window.renderer, g_window.texture, &source, &place);
  } else if (!PutSharplyScaled(height, target)) {
    SDL_RenderCopy(g_window.renderer, g_window.texture, &source, &target);
  }
  SDL_RenderPresent(g_window.renderer);
  g_window.presented_height = height;
  g_window.shown_valid = true;
}

// Puts the picture on the window, unless it is the picture already shown: with the pointer a
// cursor of its own, the rectangle that changed; else the frame with the pointer drawn in,
// compared with the last one.
void Present() {
  ShownState state = DisplayState();
  int height = PictureHeight(state.mode);
  Region changed;
  if (!g_window.picture_valid || g_window.picture_generation != state.generation ||
      g_window.picture_mode != state.mode) {
    changed = UpdatePicture(state.mode);
    g_window.picture_valid = true;
    g_window.picture_generation = state.generation;
    g_window.picture_mode = state.mode;
  }
  g_window.shown = state;
  if (!g_window.pointer_in_frame) {
    if (!g_window.shown_valid || g_window.presented_height != height)
      changed.Add(WholePicture(height));
    if (!changed.Empty()) PutOnWindow(height, changed);
    return;
  }
  size_t pixels = static_cast<size_t>(kScreenWidth) * static_cast<size_t>(height);
  std::copy_n(g_window.picture.data(), pixels, g_window.frame.data());
  if (state.pointer)
    SdlDrawPointer(g_window.frame.data(), kScreenWidth, height, state.pointer_x, state.pointer_y);
  bool unchanged =
      g_window.shown_valid && g_window.presented_height == height &&
      std::memcmp(g_window.frame.data(), g_window.presented.data(), pixels * sizeof(uint32_t)) == 0;
  if (unchanged) return;
  SDL_UpdateTexture(g_window.texture, nullptr, g_window.frame.data(),
                    kScreenWidth * static_cast<int>(sizeof(uint32_t)));
  PutOnWindow(height, WholePicture(height));
  g_window.frame.swap(g_window.presented);
}

bool FrameWanted() {
  if (g_window.destroyed) return false;
  return !g_window.shown_valid || !(DisplayState() == g_window.shown);
}

// Shows the pointer's cursor while the program shows the pointer, at the picture's scale.
void UpdateCursor() {
  if (g_window.pointer_in_frame) return;
  bool wanted = CurrentScreenMode() == ScreenMode::kGraphics && MousePointerVisible();
  if (wanted) {
    int scale = std::max(1, CurrentPlacement().window_rect.w / kScreenWidth);
    if (scale != g_window.cursor_scale) {
      SDL_Cursor* cursor = SdlCreatePointerCursor(scale);
      if (cursor == nullptr) {
        g_window.pointer_in_frame = true;
        g_window.picture_valid = false;  // the frames are made from the picture from now on
        SDL_ShowCursor(SDL_DISABLE);
        return;
      }
      SDL_SetCursor(cursor);
      if (g_window.cursor != nullptr) SDL_FreeCursor(g_window.cursor);
      g_window.cursor = cursor;
      g_window.cursor_scale = scale;
    }
  }
  if (wanted != g_window.cursor_shown) {
    SDL_ShowCursor(wanted ? SDL_ENABLE : SDL_DISABLE);
    g_window.cursor_shown = wanted;
  }
}

// Presents a changed display at most once a display refresh: as soon as the program has finished
// drawing (it polls twice without drawing in between), so that a key's echo or the next question
// goes out at once in one frame, and after a refresh at the latest while it keeps drawing.
void PresentIfDue(bool program_finished_drawing) {
  UpdateCursor();
  if (!FrameWanted()) {
    g_window.frame_owed = false;
    return;
  }
  double now_ms = static_cast<double>(NowMs());
  if (!g_window.frame_owed) {
    g_window.frame_owed = true;
    g_window.unshown_since_ms = now_ms;
  }
  if (now_ms - g_window.last_frame_ms < g_window.frame_interval_ms) return;
  if (!program_finished_drawing && now_ms - g_window.unshown_since_ms < g_window.frame_interval_ms)
    return;
  Present();
  g_window.frame_owed = false;
  g_window.last_frame_ms = now_ms;
}

void ToggleFullscreen() {
  g_window.fullscreen = !g_window.fullscreen;
  SDL_SetWindowFullscreen(g_window.window, g_window.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  g_window.shown_valid = false;
  g_window.cleared = false;
}

// Window events and Alt+Enter; true when the event was for the window alone.
bool HandleWindowEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      PlatformRequestEnd();
      return true;
    case SDL_SYSWMEVENT:
      if (SdlWindowDestroyed(event)) {
        g_window.destroyed = true;
        PlatformRequestEnd();
      }
      return true;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          PlatformRequestEnd();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          g_window.cleared = false;  // the renderer draws into a new window surface
          g_window.shown_valid = false;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          g_window.shown_valid = false;
          break;
        default:
          break;
      }
      return false;  // focus changes still matter to the mouse buttons
    case SDL_KEYDOWN: {
      SDL_Keycode key = event.key.keysym.sym;
      bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
      if (enter && (event.key.keysym.mod & KMOD_ALT) != 0) {
        if (event.key.repeat == 0) ToggleFullscreen();
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// While another program runs, what the user types and clicks is not the program's, but a button
// that goes up still goes up: the menu acts on a press, so the press that started the program is
// let go only then, and a button left down would swallow the next click.
bool Delivered(const SDL_Event& event, bool deliver_input) {
  return deliver_input || event.type == SDL_MOUSEBUTTONUP || event.type == SDL_WINDOWEVENT;
}

// Handles one event; true when it was the user's input.
bool HandleEvent(const SDL_Event& event, bool deliver_input) {
  if (HandleWindowEvent(event)) return false;
  if (!Delivered(event, deliver_input)) return false;
  return SdlDeliverInput(event, CurrentPlacement());
}

// A press and its release, or a release and the next press, can arrive in one batch of events;
// the second then waits until the program has read the mouse once, so that no click goes unseen
// and every press follows a release the program saw (a program that never reads the mouse gets it
// after kHoldReleaseMs). The keyboard is a device of its own: its events go on meanwhile.
bool IsButtonEvent(const SDL_Event& event) {
  return event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
}

int64_t HoldEndMs() {
  return g_window.button_held_since_ms + kHoldReleaseMs;
}

// The next event to handle: any while no button is held, else only the keyboard's, since the
// mouse's events stay in their order behind the held one.
bool TakeEvent(SDL_Event& event) {
  if (!g_window.button_held) return SDL_PollEvent(&event) != 0;
  SDL_PumpEvents();
  return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_TEXTINPUT) > 0;
}

bool PumpEvents(bool deliver_input) {
  bool input = false;
  if (g_window.button_held && (!g_window.button_unread || NowMs() >= HoldEndMs())) {
    g_window.button_held = false;
    g_window.button_unread = deliver_input;
    input = HandleEvent(g_window.held_button, deliver_input);
  }
  SDL_Event event;
  while (TakeEvent(event)) {
    if (deliver_input && IsButtonEvent(event)) {
      if (g_window.button_unread) {
        g_window.button_held = true;
        g_window.held_button = event;
        g_window.button_held_since_ms = NowMs();
        continue;
      }
      g_window.button_unread = true;
    }
    input = HandleEvent(event, deliver_input) || input;
  }
  return input;
}

int64_t SdlNowMs() {
  return NowMs();
}

int64_t SdlStartLocalSeconds() {
  return g_window.start_local_seconds;
}

void SdlPoll(PollKind kind, int64_t deadline_ms) {
  // The program read the mouse after the previous poll returned.
  if (g_window.last_poll == PollKind::kMouse) g_window.button_unread = false;
  g_window.last_poll = kind;
  bool input = PumpEvents(true);
  uint64_t generation = DisplayGeneration();
  bool program_drew = generation != g_window.generation_at_last_poll;
  g_window.generation_at_last_poll = generation;
  PresentIfDue(!program_drew);
  // A button held for a program that reads the mouse goes to it at the next poll; one that reads
  // only keys sleeps until the hold ends.
  bool pending = HostInputPending(kind) || (g_window.button_held && kind == PollKind::kMouse);
  if (input || pending || program_drew) return;

  // Idle: sleep until an event arrives, a held-back frame is due, the sound device needs a look,
  // a held button is due or the deadline comes (the wake-up rule of the back-end interface).
  int64_t now_ms = NowMs();
  int64_t wake_ms = deadline_ms;
  if (g_window.button_held) wake_ms = std::min(wake_ms, HoldEndMs());
  if (FrameWanted())
    wake_ms = std::min(
        wake_ms, static_cast<int64_t>(g_window.last_frame_ms + g_window.frame_interval_ms + 1));
  // While sound plays, the poll wakes when the device can be paused.
  if (int64_t look_ms = SdlAudioIdle(); look_ms >= 0) wake_ms = std::min(wake_ms, now_ms + look_ms);
  if (wake_ms <= now_ms) return;
  int timeout_ms = wake_ms - now_ms > INT32_MAX ? -1 : static_cast<int>(wake_ms - now_ms);
  if (SdlWaitForEvent(g_window.window, timeout_ms, g_window.button_held)) PumpEvents(true);
  PresentIfDue(true);
}

void SdlSound(int64_t start_ms, double freq_hz, double duration_ms, ToneVoice voice) {
  SdlAudioQueue(NowMs(), start_ms, freq_hz, duration_ms, voice);
}

void SdlSpeech(int64_t /*start_ms*/, std::string_view /*utf8_text*/, uint64_t generation,
               bool cuts_off, bool synthesized) {
  SdlAudioSpeech(NowMs(), generation, cuts_off, synthesized);
}

// While another program runs the window keeps answering and shows the text screen; what the user
// types into it meanwhile is not the program's.
void SdlKeepAlive() {
  PumpEvents(false);
  PresentIfDue(true);
}

// Long work of the program: its input waits for it. The program is still at its work, so a
// frame goes out only once it has been owed for a refresh: the work of a key (the next question
// read from its file) ends in one frame, with nothing of it shown half done.
void SdlPump() {
  PumpEvents(true);
  PresentIfDue(false);
}

void SdlShutdown() {
  SdlAudioClose();
  // Every call would speak to a lost server; and a window destroyed from outside cannot be
  // destroyed again: SDL_Quit would try, and its error would end the process after SDL has put
  // back the handler that forgives it. The process ends right after this.
  if (SdlConnectionLost() || g_window.destroyed) return;
  if (g_window.cursor != nullptr) SDL_FreeCursor(g_window.cursor);
  if (g_window.sharp != nullptr) SDL_DestroyTexture(g_window.sharp);
  if (g_window.texture != nullptr) SDL_DestroyTexture(g_window.texture);
  if (g_window.renderer != nullptr) SDL_DestroyRenderer(g_window.renderer);
  if (g_window.window != nullptr) SDL_DestroyWindow(g_window.window);
  g_window = Window{};
  SDL_Quit();
}

// The window's size and place: LX_SCALE when it names a whole factor, else the largest that fits
// (a value that is no whole number of at least 1 is refused with a line on standard error); a
// factor too large for the usable desktop becomes the largest that fits, and the window is
// centred in that area, so that none of it lies off the screen or under a panel.
SDL_Rect WindowPlacement() {
  SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
  const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  const int fitting =
      known ? std::clamp(std::min(usable.w / kScreenWidth, usable.h / kScreenHeight), 1, kMaxScale)
            : 1;
  int scale = fitting;
  if (const auto& setting = CurrentHostSettings().scale) {
    const char* text = setting->c_str();
    char* end = nullptr;
    long wanted = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && wanted >= 1 && wanted <= kMaxScale)
      scale = known ? std::min(static_cast<int>(wanted), fitting) : static_cast<int>(wanted);
    else if (end == text || *end != '\0' || wanted < 1)
      std::fprintf(stderr,
                   "lernox: LX_SCALE=%s is no whole factor of at least 1; the window takes %d\n",
                   text, scale);
  }
  const int width = kScreenWidth * scale, height = kScreenHeight * scale;
  if (!known) return SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
  return SDL_Rect{usable.x + std::max(0, (usable.w - width) / 2),
                  usable.y + std::max(0, (usable.h - height) / 2), width, height};
}

// The window's class, which desktops match with the desktop entry's StartupWMClass (X11) or its
// name (Wayland's app id), unless the user names another: SDL would take the executable's name.
// SDL reads it while it starts and opens the window; the programs started later do not inherit it.
struct WindowClassWhileOpening {
  static constexpr const char* kVariables[] = {"SDL_VIDEO_X11_WMCLASS",
                                               "SDL_VIDEO_WAYLAND_WMCLASS"};
  std::vector<const char*> set;
  WindowClassWhileOpening() {
    for (const char* variable : kVariables)
      if (std::getenv(variable) == nullptr && setenv(variable, "lernox", 0) == 0)
        set.push_back(variable);
  }
  ~WindowClassWhileOpening() {
    for (const char* variable : set) unsetenv(variable);
  }
};

}  // namespace

bool OpenSdlBackend() {
  // The platform catches SIGINT and SIGTERM itself; the window's renderer draws in software,
  // which under a virtual X server costs far less than software OpenGL (SDL_RENDER_DRIVER picks
  // another).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  // Otherwise SDL brings up OpenGL just to decide how to reach the window (some 70 ms).
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  const WindowClassWhileOpening window_class;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  // Without a display SDL falls back to drivers that show nothing; the user would face a program
  // waiting on a window nobody can see. Only an explicit SDL_VIDEODRIVER may choose them.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SDL_Quit();
    return false;
  }
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) SdlTolerateVanishedWindows();

  const SDL_Rect placement = WindowPlacement();
  g_window.window = SDL_CreateWindow("LERNOX-PRO", placement.x, placement.y, placement.w,
                                     placement.h, SDL_WINDOW_RESIZABLE);
  if (g_window.window != nullptr) g_window.renderer = SDL_CreateRenderer(g_window.window, -1, 0);
  if (g_window.renderer != nullptr)
    g_window.texture = SDL_CreateTexture(g_window.renderer, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  if (g_window.texture != nullptr) SDL_SetTextureBlendMode(g_window.texture, SDL_BLENDMODE_NONE);
  SDL_RendererInfo renderer_info{};
  g_window.keeps_pixels = g_window.renderer != nullptr &&
                          SDL_GetRendererInfo(g_window.renderer, &renderer_info) == 0 &&
                          std::strcmp(renderer_info.name, "software") == 0;
  if (g_window.texture == nullptr) {
    SdlShutdown();
    return false;
  }
  SdlWatchWindowLoss(g_window.window);
  SDL_SetWindowMinimumSize(g_window.window, kScreenWidth / 4, kScreenHeight / 4);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();

  SDL_DisplayMode mode{};
  int display = std::max(0, SDL_GetWindowDisplayIndex(g_window.window));
  if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    g_window.frame_interval_ms = 1000.0 / mode.refresh_rate;

  g_window.start_ticks = SDL_GetTicks64();
  g_window.start_local_seconds = LocalSecondsNow();
  g_backend = Backend{SdlNowMs,   SdlStartLocalSeconds,  SdlPoll,      SdlSound,
                      SdlSpeech,  SdlAudioSpeechSamples, SdlKeepAlive, SdlPump,
                      SdlShutdown};
  return true;
}
