// The floor of the window benchmarks: a bare SDL2 program with a 640x480 streaming texture in a
// window of the given scale, a bench target with nothing of the program in it.
// "idle SCALE": presents once and waits in SDL_WaitEvent (the system cursor shows the pointer).
// "present SCALE": 200 times a changed frame, each uploaded whole, copied over the whole window
// and presented, timed in CPU.
// "keys SCALE": each key press changes one 8x16 cell of the picture: that rectangle is uploaded,
// the texture copied to the window (scaled by the renderer) and presented.
#include <SDL.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: bare_sdl_window idle|present|keys SCALE\n", stderr);
    return 2;
  }
  const bool present = std::strcmp(argv[1], "present") == 0;
  const bool keys = std::strcmp(argv[1], "keys") == 0;
  const int scale = std::atoi(argv[2]);
  // The same way to the window as the program's: SDL's software renderer, no OpenGL behind it.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        640 * scale, 480 * scale, 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
  std::vector<uint32_t> frame(640 * 480, 0x203040);
  auto show = [&] {
    SDL_UpdateTexture(texture, nullptr, frame.data(), 640 * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  };
  show();
  if (present) {
    double total_ms = 0;
    for (int i = 0; i < 200; ++i) {
      for (uint32_t& pixel : frame) pixel = 0x010101u * static_cast<uint32_t>(i % 200);
      SDL_Delay(20);
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
      }
      double start = CpuMs();
      show();
      total_ms += CpuMs() - start;
    }
    std::printf("%.3f\n", total_ms / 200);
  } else if (keys) {
    SDL_Event event;
    int cell = 0;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
      if (event.type != SDL_KEYDOWN) continue;
      SDL_Rect rect{8 + 8 * (cell % 70), 400 + 16 * (cell / 70 % 4), 8, 16};
      for (int y = rect.y; y < rect.y + rect.h; ++y)
        for (int x = rect.x; x < rect.x + rect.w; ++x)
          frame[static_cast<size_t>(y * 640 + x)] ^= 0xFFFFFFu;
      SDL_UpdateTexture(texture, &rect, frame.data() + rect.y * 640 + rect.x, 640 * 4);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
      ++cell;
    }
  } else {
    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    }
  }
  SDL_Quit();
  return 0;
}
