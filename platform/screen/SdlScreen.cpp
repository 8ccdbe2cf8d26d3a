/*
 * Shows the in-memory virtual screen in an SDL2 window and turns SDL's events into DesktopEvents
 * in virtual screen coordinates. Open sets up SDL, the window and the wake-up hook; Present
 * decides whether a picture is due and Flush draws it, copying the changed parts through CopyOut.
 * Flush records the window surface's size, and ToVirtual feeds it to the same PlaceIn to map the
 * mouse back. PollEvents gathers events from three places: those set aside while the window was
 * being shown, the one WaitForEvents took, and SDL's own queue.
 */
#include "platform/screen/SdlScreen.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/Messages.h"
#include "platform/win/User.h"
#include "platform/win/VirtualKeys.h"

namespace platform {

struct SdlScreen::Impl {
  SDL_Window* window = nullptr;
  SDL_Cursor* cursor = nullptr;
  SDL_Surface* source = nullptr;  // the virtual screen seen by SDL, for formats copied by SDL's blit
  bool held = false;              // an event the last wait took off SDL's queue
  SDL_Event heldEvent{};
  std::vector<DesktopEvent> early;  // events taken while the window was being shown
  int outW = 0, outH = 0;           // the window surface's size at the last picture
  // Also runs when Open gives up after SDL has started, so the handles may still be null. The wake
  // hook is removed first, before the SDL state it pushes into goes away. SDL_QuitSubSystem comes
  // last and balances the SDL_InitSubSystem in Open.
  ~Impl() {
    SetScreenWake(nullptr);
    if (source) SDL_FreeSurface(source);
    if (cursor) SDL_FreeCursor(cursor);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

namespace {

// A post from another thread puts one wake-up event in SDL's queue, which ends SDL's wait.
Uint32 gWakeEvent = static_cast<Uint32>(-1);
// True from the push in WakeSdl until TakeEvent meets the event, so a burst of posts costs one
// place in the queue.
std::atomic<bool> gWakePending{false};

// Does nothing while no event type is registered. The exchange lets one caller push and turns the
// others away; if SDL refuses the event the flag is cleared again, since otherwise no later post
// could end the wait.
void WakeSdl() {
  if (gWakeEvent == static_cast<Uint32>(-1) || gWakePending.exchange(true)) return;
  SDL_Event e{};
  e.type = gWakeEvent;
  if (SDL_PushEvent(&e) != 1) gWakePending = false;
}

// The whole factor the virtual screen is shown at in an out-sized window, and where it goes.
struct Placement {
  // The offsets are in window surface pixels and go negative when the virtual screen is larger
  // than the window, which centres the visible part.
  int factor = 1, offX = 0, offY = 0;
};
// The factor is the largest that fits both ways, at most scale and at least 1. A 1280 by 1024
// screen with scale 2 in a 2560 by 1400 window gets min(2, 1) = 1 and offsets 640 and 188. The
// inner max calls keep a zero size from dividing.
Placement PlaceIn(int ow, int oh, int w, int h, int scale) {
  Placement p;
  p.factor = std::max(1, std::min(ow / std::max(1, w), oh / std::max(1, h)));
  p.factor = std::min(p.factor, std::max(1, scale));
  p.offX = (ow - w * p.factor) / 2;
  p.offY = (oh - h * p.factor) / 2;
  return p;
}

// Letters, digits, F1 to F12 and keypad 1 to 9 are runs in both numberings, so they map by offset:
// SDLK_c is 2 past SDLK_a and gives 'C'. Keypad 0 follows keypad 9 in SDL's order and needs its
// own case. Left and right modifier keys share one code, and 0 means the key has no counterpart
// here, which makes TakeEvent drop it.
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
  // SIGINT and SIGTERM are the program's own (it ends as a confirmed exit does), not a close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The picture is made in memory: it goes to the window's own surface, with no renderer, so no GL
  // library is loaded and only what changed is sent to the display.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  // Made only after SDL has started, because its destructor shuts the video subsystem down; the
  // error returns below rely on that for their cleanup.
  auto impl = std::make_unique<Impl>();
  SDL_DisplayMode mode;
  // The size used when SDL cannot tell the desktop's.
  int deskW = 1280, deskH = 1024;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) deskW = mode.w, deskH = mode.h;
  int scale = o.scale;
  if (scale <= 0) {
    float ddpi = 0;
    // A display of 168 dpi or more is shown doubled, and one whose DPI is unknown is shown at 1.
    scale = (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi >= 168.0f) ? 2 : 1;
  }
  // A size given in the options is in virtual pixels, while the desktop's is divided by the scale.
  // A 3840 by 2160 desktop at scale 2 gives a 1920 by 1080 screen in a window asked for at 3840 by
  // 2160.
  int w = o.width > 0 ? o.width : deskW / scale;
  int h = o.height > 0 ? o.height : deskH / scale;
  impl->window = SDL_CreateWindow(o.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * scale, h * scale,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_ALLOW_HIGHDPI |
                                      SDL_WINDOW_HIDDEN);
  if (!impl->window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  // Asked for now so that a window that cannot be drawn in fails the opening, where the caller
  // gets a reason, and not the first Flush.
  if (!SDL_GetWindowSurface(impl->window)) {
    if (error) *error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  // The type is registered once and kept for a later screen. SDL also returns this all-ones value
  // when it has no types left, and WakeSdl then stays silent.
  if (gWakeEvent == static_cast<Uint32>(-1)) gWakeEvent = SDL_RegisterEvents(1);
  // A flag left set by an earlier screen would keep WakeSdl from ever pushing again.
  gWakePending = false;
  SDL_StartTextInput();
  // Hooked up last, when the event type and the flag are ready for posts from other threads.
  SetScreenWake(&WakeSdl);
  return std::unique_ptr<SdlScreen>(new SdlScreen(w, h, std::move(impl), scale));
}

SdlScreen::SdlScreen(int w, int h, std::unique_ptr<Impl> impl, int scale)
    : Screen(w, h), impl_(std::move(impl)), scale_(scale) {}

// Defined here because destroying impl_ needs the complete Impl, which the header only declares.
SdlScreen::~SdlScreen() = default;

// Undoes what CopyOut does to a position. With a high-DPI window of 1000 points and 2000 pixels,
// point 300 becomes pixel 600; at offset 40 and factor 2 that is virtual column 280. The result is
// not clamped, so a point on the black border can lie outside the virtual screen.
bool SdlScreen::ToVirtual(int wx, int wy, int* x, int* y) const {
  int ow = impl_->outW, oh = impl_->outH, ww = 0, wh = 0;
  SDL_GetWindowSize(impl_->window, &ww, &wh);
  // Before the first picture no surface size is recorded, so points are taken as pixels.
  if (ow <= 0 || oh <= 0) ow = ww, oh = wh;
  if (ww > 0 && wh > 0) wx = wx * ow / ww, wy = wy * oh / wh;  // window points to output pixels
  const Placement p = PlaceIn(ow, oh, Width(), Height(), scale_);
  *x = (wx - p.offX) / p.factor;
  *y = (wy - p.offY) / p.factor;
  return true;
}

// Appends the window rectangle as four ints, x, y, width and height, which Flush reads back in
// that order. A part that is wholly outside the window appends nothing. If the window surface
// needs locking, the caller holds the lock.
void SdlScreen::CopyOut(const RECT& part, void* surface, int f, int offX, int offY, std::vector<int>* rects) {
  auto* out = static_cast<SDL_Surface*>(surface);
  RECT r = Region::IntersectRects(part, Pixels().Bounds());
  // Only what falls inside the window is copied.
  r.left = std::max<int>(r.left, (-offX + f - 1) / f);
  // Left and top round up and right and bottom round down, so no partly visible pixel is written
  // past the surface. For a screen 1000 wide in a window 800 wide, the offset is -100 and columns
  // 100 to 900 are copied, landing at window column 0.
  r.top = std::max<int>(r.top, (-offY + f - 1) / f);
  r.right = std::min<int>(r.right, (out->w - offX) / f);
  r.bottom = std::min<int>(r.bottom, (out->h - offY) / f);
  if (Region::RectEmpty(r)) return;
  const int w = r.right - r.left, h = r.bottom - r.top;
  SDL_Rect dst{offX + r.left * f, offY + r.top * f, w * f, h * f};
  if (out->format->format == SDL_PIXELFORMAT_RGB888) {
    // The display's own layout, 0x00RRGGBB: straight copies, each pixel repeated f times.
    for (int y = r.top; y < r.bottom; ++y) {
      const Pixel* src = Pixels().Row(y) + r.left;
      for (int k = 0; k < f; ++k) {
        // The pitch is in bytes and may exceed the width times 4, so the row is found by byte
        // address before the cast.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) +
                                                     static_cast<std::size_t>(dst.y + (y - r.top) * f + k) * out->pitch) +
                    dst.x;
        if (f == 1) {
          std::memcpy(row, src, static_cast<std::size_t>(w) * 4);
        } else if (k == 0) {
          for (int x = 0; x < w; ++x)
            for (int j = 0; j < f; ++j) row[x * f + j] = src[x];
        } else {
          // The first of the f rows has just been widened, so the others are copied from the row
          // directly above.
          std::memcpy(row, reinterpret_cast<std::uint8_t*>(row) - out->pitch, static_cast<std::size_t>(w) * f * 4);
        }
      }
    }
  } else {
    // Made once and kept. It borrows the virtual screen's pixels without copying them, so it shows
    // later drawing too, but the pixel buffer must stay where it is for as long as this surface
    // exists.
    if (!impl_->source)
      impl_->source = SDL_CreateRGBSurfaceWithFormatFrom(Pixels().Data(), Width(), Height(), 32, Width() * 4,
                                                         SDL_PIXELFORMAT_RGB888);
    if (!impl_->source) return;
    SDL_Rect src{r.left, r.top, w, h};
    if (f == 1)
      SDL_BlitSurface(impl_->source, &src, out, &dst);
    else
      SDL_BlitScaled(impl_->source, &src, out, &dst);
  }
  rects->insert(rects->end(), {dst.x, dst.y, dst.w, dst.h});
}

// While the window is hidden, only a call with waiting set draws, and it ignores the frame rate.
// After that, changes less than kFrameMs behind the last picture stay in changed_ for a later
// call, and MsUntilFrame tells how long that is; a full redraw goes out at once.
void SdlScreen::Present(bool waiting) {
  if (changed_.IsEmpty() && !fullRedraw_) return;
  // The first picture is a finished one: the window appears with it.
  if (!shown_) {
    if (waiting) Flush();
    return;
  }
  if (!fullRedraw_ && SDL_GetTicks64() - lastPresentMs_ < static_cast<std::uint64_t>(kFrameMs)) return;
  Flush();
}

// Gives -1 when no frame is pending, which includes the time before the window is shown, and 0
// when one is due. The comparison comes before the subtraction because the unsigned difference
// would wrap once the frame is late.
std::int64_t SdlScreen::MsUntilFrame() const {
  if (!shown_ || (changed_.IsEmpty() && !fullRedraw_)) return -1;
  const std::uint64_t now = SDL_GetTicks64();
  const std::uint64_t next = lastPresentMs_ + static_cast<std::uint64_t>(kFrameMs);
  return now >= next ? 0 : static_cast<std::int64_t>(next - now);
}

// Draws whatever is pending and then clears changed_ and fullRedraw_. If SDL gives no window
// surface it returns before that, so the changes are kept for the next attempt.
void SdlScreen::Flush() {
  if (!shown_) {
    SDL_ShowWindow(impl_->window);
    shown_ = true;
    // What the mapping brings (exposure, the size the desktop gave) is taken now, so the first
    // picture is drawn once, into the window as it is.
    SDL_PumpEvents();
    // These events cannot be handed out from here, so they wait in early for PollEvents.
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) TakeEvent(&e, impl_->early);
    fullRedraw_ = true;
  }
  lastPresentMs_ = SDL_GetTicks64();
  // Fetched for each picture, because SDL replaces the window surface when the window is resized
  // and the old pointer is no longer valid.
  SDL_Surface* out = SDL_GetWindowSurface(impl_->window);
  if (!out) return;
  // Kept for ToVirtual, so the mouse is mapped by the layout that is actually on display.
  impl_->outW = out->w;
  impl_->outH = out->h;
  const Placement p = PlaceIn(out->w, out->h, Width(), Height(), scale_);
  std::vector<int> rects;
  // Black around the picture when the window is larger than it.
  const bool covered = p.offX <= 0 && p.offY <= 0 && Width() * p.factor + p.offX >= out->w &&
                       Height() * p.factor + p.offY >= out->h;
  if (fullRedraw_ && !covered) SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
  if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
  if (fullRedraw_) {
    CopyOut(Pixels().Bounds(), out, p.factor, p.offX, p.offY, &rects);
  } else if (changed_.Rects().size() <= 32) {
    for (const RECT& r : changed_.Rects()) CopyOut(r, out, p.factor, p.offX, p.offY, &rects);
  } else {
    CopyOut(changed_.Bounds(), out, p.factor, p.offX, p.offY, &rects);
  }
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  if (fullRedraw_)
    SDL_UpdateWindowSurface(impl_->window);
  else if (!rects.empty()) {
    std::vector<SDL_Rect> sdlRects;
    for (std::size_t i = 0; i + 3 < rects.size(); i += 4)
      sdlRects.push_back(SDL_Rect{rects[i], rects[i + 1], rects[i + 2], rects[i + 3]});
    SDL_UpdateWindowSurfaceRects(impl_->window, sdlRects.data(), static_cast<int>(sdlRects.size()));
  }
  fullRedraw_ = false;
  changed_.Clear();
}

// Takes at most one event off the queue and holds it for PollEvents; until that is collected,
// further calls return true at once. A negative timeout waits without limit, and one too long for
// SDL's int is cut to INT_MAX.
bool SdlScreen::WaitForEvents(std::int64_t timeoutMs) {
  if (impl_->held) return true;
  SDL_Event e;
  const int got = timeoutMs < 0 ? SDL_WaitEvent(&e)
                                : SDL_WaitEventTimeout(&e, static_cast<int>(std::min<std::int64_t>(timeoutMs, INT_MAX)));
  if (got != 1) return false;
  impl_->held = true;
  impl_->heldEvent = e;
  return true;
}

void SdlScreen::SetIcon(int width, int height, const std::uint32_t* argb) {
  Screen::SetIcon(width, height, argb);
  if (width <= 0 || height <= 0 || !argb) return;
  // The surface borrows IconPixels() and does not write to it; the cast is there because SDL takes
  // a non-const pointer. SDL keeps its own copy of the icon, so the surface can be freed straight
  // after.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(IconPixels().data()), width,
                                                         height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(impl_->window, icon);
  SDL_FreeSurface(icon);
}

void SdlScreen::ShowCursorShape(std::uintptr_t id) {
  SDL_SystemCursor shape = id == IDC_WAIT ? SDL_SYSTEM_CURSOR_WAIT : id == IDC_IBEAM ? SDL_SYSTEM_CURSOR_IBEAM : SDL_SYSTEM_CURSOR_ARROW;
  SDL_Cursor* next = SDL_CreateSystemCursor(shape);
  if (!next) return;
  // The new cursor is put in use before the old one is freed, so the cursor on display is not the
  // one being destroyed. When SDL has no such shape, the current cursor stays.
  SDL_SetCursor(next);
  if (impl_->cursor) SDL_FreeCursor(impl_->cursor);
  impl_->cursor = next;
}

void SdlScreen::PushCloseRequest() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// Appends to out without clearing it. The held event goes before the queue because it was taken
// from the queue's front.
void SdlScreen::PollEvents(std::vector<DesktopEvent>& out) {
  if (!impl_->early.empty()) {
    out.insert(out.end(), impl_->early.begin(), impl_->early.end());
    impl_->early.clear();
  }
  if (impl_->held) {
    impl_->held = false;
    TakeEvent(&impl_->heldEvent, out);
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) TakeEvent(&e, out);
}

void SdlScreen::TakeEvent(const void* sdlEvent, std::vector<DesktopEvent>& out) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  DesktopEvent ev;
  // Tested outside the switch because the type is known only at run time. Clearing the flag lets
  // the next post push a new event; the event itself carries nothing for the caller.
  if (e.type == gWakeEvent) {
    gWakePending = false;
    return;
  }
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
        // Nothing is drawn here; the next Present sees the flag and repaints the whole window,
        // border included.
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
      // Right is 1, middle is 2 and other buttons are 0.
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
      // SDL delivers the typed text as UTF-8, apart from the key events for the same keystroke.
      ev.text = e.text.text;
      out.push_back(ev);
      break;
    default: break;
  }
}

}  // namespace platform
