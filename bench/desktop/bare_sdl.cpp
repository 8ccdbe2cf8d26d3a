// The baseline of the desktop measurements: a bare SDL2 program that opens a window as the game's
// screen does (maximised, resizable, the desktop's size), shows one full frame through the window's
// own surface (or, with --renderer, through SDL's default renderer and a streaming texture), then
// waits for the desktop's events until it is asked to close.

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const bool useRenderer = argc > 1 && std::string(argv[1]) == "--renderer";
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
    return 69;
  }
  SDL_DisplayMode mode;
  int w = 1280, h = 1024;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) w = mode.w, h = mode.h;
  SDL_Window* window = SDL_CreateWindow("bare SDL2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
    return 69;
  }
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  if (useRenderer) {
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h) : nullptr;
    if (!texture) {
      std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
      return 69;
    }
  }
  // A picture with something in every pixel, so the frame costs what a full one does.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF));
  auto show = [&] {
    if (useRenderer) {
      SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
      return;
    }
    SDL_Surface* out = SDL_GetWindowSurface(window);
    if (!out) return;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
    SDL_BlitSurface(src, nullptr, out, nullptr);
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurface(window);
  };
  show();
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) show();
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
