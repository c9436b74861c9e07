// The host's mouse and keyboard for the SDL2 back end: window coordinates to screen pixels,
// buttons, typed text to code page 437, the keys with codes of their own, and the arrow pointer.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/host/pointer_arrow.h"
#include "platform/host/sdl_parts.h"
#include "platform/input.h"
#include "platform/internal/host_input.h"

namespace {

uint16_t g_buttons = 0;

// Screen pixel under a window position, clamped into the picture.
void MapToScreen(int window_x, int window_y, const PicturePlacement& placement, int& x, int& y) {
  const SDL_Rect& rect = placement.window_rect;
  int width = std::max(rect.w, 1), height = std::max(rect.h, 1);
  int64_t px = int64_t{window_x - rect.x} * placement.picture_width;
  int64_t py = int64_t{window_y - rect.y} * placement.picture_height;
  // Floor division, so that positions left of or above the picture clamp to 0.
  px = px >= 0 ? px / width : -1;
  py = py >= 0 ? py / height : -1;
  x = std::clamp(static_cast<int>(std::min<int64_t>(px, placement.picture_width)), 0,
                 placement.picture_width - 1);
  y = std::clamp(static_cast<int>(std::min<int64_t>(py, placement.picture_height)), 0,
                 placement.picture_height - 1);
}

uint16_t ButtonBit(uint8_t sdl_button) {
  if (sdl_button == SDL_BUTTON_LEFT) return 1;
  if (sdl_button == SDL_BUTTON_RIGHT) return 2;
  return 0;
}

// The scan code of an extended key, 0 for keys that have none. The keypad's digits act as
// cursor keys while Num Lock is off (with it on they arrive as text).
uint8_t ExtendedScan(SDL_Keycode key, bool num_lock) {
  if (key >= SDLK_F1 && key <= SDLK_F10) return static_cast<uint8_t>(scan::kF1 + (key - SDLK_F1));
  switch (key) {
    case SDLK_UP:
      return scan::kUp;
    case SDLK_DOWN:
      return scan::kDown;
    case SDLK_LEFT:
      return scan::kLeft;
    case SDLK_RIGHT:
      return scan::kRight;
    case SDLK_HOME:
      return scan::kHome;
    case SDLK_END:
      return scan::kEnd;
    case SDLK_PAGEUP:
      return scan::kPgUp;
    case SDLK_PAGEDOWN:
      return scan::kPgDn;
    case SDLK_INSERT:
      return scan::kIns;
    case SDLK_DELETE:
      return scan::kDel;
    default:
      break;
  }
  if (num_lock) return 0;
  switch (key) {
    case SDLK_KP_8:
      return scan::kUp;
    case SDLK_KP_2:
      return scan::kDown;
    case SDLK_KP_4:
      return scan::kLeft;
    case SDLK_KP_6:
      return scan::kRight;
    case SDLK_KP_7:
      return scan::kHome;
    case SDLK_KP_1:
      return scan::kEnd;
    case SDLK_KP_9:
      return scan::kPgUp;
    case SDLK_KP_3:
      return scan::kPgDn;
    case SDLK_KP_0:
      return scan::kIns;
    case SDLK_KP_PERIOD:
      return scan::kDel;
    default:
      return 0;
  }
}

// Keys that send a control code: SDL gives them no text event.
uint8_t ControlCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_TAB:
      return 9;
    default:
      return 0;
  }
}

void DeliverKeyDown(const SDL_KeyboardEvent& key) {
  if (uint8_t code = ControlCode(key.keysym.sym); code != 0) {
    HostKey(code);
    return;
  }
  bool num_lock = (key.keysym.mod & KMOD_NUM) != 0;
  if (uint8_t scan_code = ExtendedScan(key.keysym.sym, num_lock); scan_code != 0)
    HostKey(0, scan_code);
}

}  // namespace

bool SdlDeliverInput(const SDL_Event& event, const PicturePlacement& placement) {
  int x = 0, y = 0;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      MapToScreen(event.motion.x, event.motion.y, placement, x, y);
      HostMouse(x, y, g_buttons);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint16_t bit = ButtonBit(event.button.button);
      if (event.type == SDL_MOUSEBUTTONDOWN)
        g_buttons = static_cast<uint16_t>(g_buttons | bit);
      else
        g_buttons = static_cast<uint16_t>(g_buttons & ~bit);
      MapToScreen(event.button.x, event.button.y, placement, x, y);
      HostMouse(x, y, g_buttons);
      return true;
    }
    case SDL_KEYDOWN:
      DeliverKeyDown(event.key);
      return true;
    case SDL_TEXTINPUT:
      HostTypeText(event.text.text);
      return true;
    case SDL_KEYUP:
      return true;
    case SDL_WINDOWEVENT:
      // A button released outside the window would otherwise stay pressed.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && g_buttons != 0) {
        g_buttons = 0;
        HostMouse(HostMouseX(), HostMouseY(), 0);
        return true;
      }
      return false;
    default:
      return false;
  }
}

SDL_Cursor* SdlCreatePointerCursor(int scale) {
  const int size = 16 * scale;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  for (int y = 0; y < size; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    std::string_view line = kPointerArrow[static_cast<size_t>(y / scale)];
    for (int x = 0; x < size; ++x) {
      char cell = line[static_cast<size_t>(x / scale)];
      row[x] = cell == ' ' ? 0x00000000u : cell == 'W' ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, 0, 0);
  SDL_FreeSurface(surface);
  return cursor;
}

void SdlDrawPointer(uint32_t* frame, int frame_width, int frame_height, int x, int y) {
  for (int row = 0; row < 16; ++row) {
    int frame_y = y + row;
    if (frame_y < 0 || frame_y >= frame_height) continue;
    std::string_view line = kPointerArrow[static_cast<size_t>(row)];
    for (int column = 0; column < 16; ++column) {
      int frame_x = x + column;
      char cell = line[static_cast<size_t>(column)];
      if (cell == ' ' || frame_x < 0 || frame_x >= frame_width) continue;
      frame[frame_y * frame_width + frame_x] = cell == 'W' ? 0xFFFFFFu : 0x000000u;
    }
  }
}
