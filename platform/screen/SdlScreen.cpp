#include "platform/screen/SdlScreen.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/win/Messages.h"
#include "platform/win/User.h"
#include "platform/win/VirtualKeys.h"

namespace platform {

struct SdlScreen::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Cursor* cursor = nullptr;
  ~Impl() {
    if (cursor) SDL_FreeCursor(cursor);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

namespace {

constexpr std::uint64_t kFrameMs = 16;  // at most 60 presents a second

UINT KeyToVk(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<UINT>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<UINT>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + static_cast<UINT>(k - SDLK_F1);
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<UINT>(k - SDLK_KP_1);
  switch (k) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    default: return 0;
  }
}

UINT Mods() {
  SDL_Keymod m = SDL_GetModState();
  UINT s = 0;
  if (m & KMOD_SHIFT) s |= MK_SHIFT;
  if (m & KMOD_CTRL) s |= MK_CONTROL;
  return s;
}

}  // namespace

std::unique_ptr<SdlScreen> SdlScreen::Open(const Options& o, std::string* error) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  SDL_DisplayMode mode;
  int deskW = 1280, deskH = 1024;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) deskW = mode.w, deskH = mode.h;
  int scale = o.scale;
  if (scale <= 0) {
    float ddpi = 0;
    scale = (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi >= 168.0f) ? 2 : 1;
  }
  int w = o.width > 0 ? o.width : deskW / scale;
  int h = o.height > 0 ? o.height : deskH / scale;
  impl->window = SDL_CreateWindow(o.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * scale, h * scale,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  // Without a real display (the offscreen driver) draw in software: no GL libraries get loaded.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool offscreen = driver && std::string(driver) == "offscreen";
  impl->renderer = offscreen ? nullptr : SDL_CreateRenderer(impl->window, -1, 0);
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->renderer) {
    if (error) *error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  impl->texture = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!impl->texture) {
    if (error) *error = std::string("cannot make the screen texture: ") + SDL_GetError();
    return nullptr;
  }
  SDL_StartTextInput();
  return std::unique_ptr<SdlScreen>(new SdlScreen(w, h, std::move(impl), scale));
}

SdlScreen::SdlScreen(int w, int h, std::unique_ptr<Impl> impl, int scale)
    : Screen(w, h), impl_(std::move(impl)), scale_(scale) {}

SdlScreen::~SdlScreen() = default;

bool SdlScreen::ToVirtual(int wx, int wy, int* x, int* y) const {
  int ow = 0, oh = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &ow, &oh);
  SDL_GetWindowSize(impl_->window, &ww, &wh);
  if (ww > 0 && wh > 0) wx = wx * ow / ww, wy = wy * oh / wh;  // window points to output pixels
  int f = std::max(1, std::min(ow / std::max(1, Width()), oh / std::max(1, Height())));
  f = std::min(f, std::max(1, scale_));
  int offX = (ow - Width() * f) / 2, offY = (oh - Height() * f) / 2;
  *x = (wx - offX) / f;
  *y = (wy - offY) / f;
  return true;
}

void SdlScreen::ShowAll() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &ow, &oh);
  int f = std::max(1, std::min(ow / std::max(1, Width()), oh / std::max(1, Height())));
  f = std::min(f, std::max(1, scale_));
  SDL_Rect dst{(ow - Width() * f) / 2, (oh - Height() * f) / 2, Width() * f, Height() * f};
  SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(impl_->renderer);
  SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, &dst);
  SDL_RenderPresent(impl_->renderer);
}

void SdlScreen::Present() {
  if (changed_.IsEmpty() && !fullRedraw_) return;
  std::uint64_t now = SDL_GetTicks64();
  if (!fullRedraw_ && now - lastPresentMs_ < kFrameMs) return;
  Flush();
}

void SdlScreen::Flush() {
  lastPresentMs_ = SDL_GetTicks64();
  if (fullRedraw_) {
    SDL_UpdateTexture(impl_->texture, nullptr, Pixels().Data(), Width() * 4);
  } else if (!changed_.IsEmpty()) {
    // Only the part that changed goes to the texture.
    RECT b = changed_.Bounds();
    SDL_Rect r{b.left, b.top, b.right - b.left, b.bottom - b.top};
    SDL_UpdateTexture(impl_->texture, &r, Pixels().Row(b.top) + b.left, Width() * 4);
  }
  fullRedraw_ = false;
  changed_.Clear();
  ShowAll();
}

void SdlScreen::ShowCursorShape(std::uintptr_t id) {
  SDL_SystemCursor shape = id == IDC_WAIT ? SDL_SYSTEM_CURSOR_WAIT : id == IDC_IBEAM ? SDL_SYSTEM_CURSOR_IBEAM : SDL_SYSTEM_CURSOR_ARROW;
  SDL_Cursor* next = SDL_CreateSystemCursor(shape);
  if (!next) return;
  SDL_SetCursor(next);
  if (impl_->cursor) SDL_FreeCursor(impl_->cursor);
  impl_->cursor = next;
}

void SdlScreen::PushCloseRequest() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

void SdlScreen::PollEvents(std::vector<DesktopEvent>& out) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    DesktopEvent ev;
    switch (e.type) {
      case SDL_QUIT:
        ev.kind = DesktopEvent::Kind::Close;
        out.push_back(ev);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          ev.kind = DesktopEvent::Kind::Close;
          out.push_back(ev);
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          fullRedraw_ = true;
        }
        break;
      case SDL_MOUSEMOTION:
        ev.kind = DesktopEvent::Kind::MouseMove;
        ToVirtual(e.motion.x, e.motion.y, &ev.x, &ev.y);
        ev.keyState = Mods();
        out.push_back(ev);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? DesktopEvent::Kind::ButtonDown : DesktopEvent::Kind::ButtonUp;
        ToVirtual(e.button.x, e.button.y, &ev.x, &ev.y);
        ev.button = e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : 0;
        ev.keyState = Mods();
        out.push_back(ev);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        ev.kind = e.type == SDL_KEYDOWN ? DesktopEvent::Kind::KeyDown : DesktopEvent::Kind::KeyUp;
        ev.vk = KeyToVk(e.key.keysym.sym);
        ev.keyState = Mods();
        if (ev.vk) out.push_back(ev);
        break;
      case SDL_TEXTINPUT:
        ev.kind = DesktopEvent::Kind::Text;
        ev.text = e.text.text;
        out.push_back(ev);
        break;
      default: break;
    }
  }
}

}  // namespace platform
