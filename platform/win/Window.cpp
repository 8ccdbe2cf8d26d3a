/*
 * Runs a window object from creation to deletion and routes its messages to handlers. Create hands
 * the stored attributes to the window system, and WM_CREATE leads to SetupWindow, which makes the
 * children. Messages enter at ReceiveMessage and go on to WindowProc, which tries the response
 * table through Find and then an Ev method; the base Ev methods mostly fall back on the system's
 * default handling. Before a window exists, the show, enable, move and caption calls only change
 * what Create will use. Deletion goes through DeleteWindowObject, which puts it off while a
 * handler of the object is running.
 */
#include "platform/win/Window.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Dc.h"
#include "platform/win/Application.h"
#include "platform/win/WindowSystem.h"

namespace platform {

namespace {
// Null until a handler is installed; TWindow::MessageBox checks for that.
MessageBoxFn gMessageBox = nullptr;
}

void SetMessageBoxHandler(MessageBoxFn fn) { gMessageBox = fn; }
MessageBoxFn CurrentMessageBoxHandler() { return gMessageBox; }

// Ends the window first and the object after it. The object may still exist on return, so callers
// must not use the pointer again either way.
void DeleteWindowObject(TWindow* w) {
  if (!w || w->BeingDeleted()) return;
  // Marked before DestroyWindow because WindowDestroyed can call back into this function when
  // wfDeleteOnClose is set; the nested call then returns at the check above instead of deleting
  // twice.
  w->MarkBeingDeleted();
  if (w->HWindow) DestroyWindow(w->HWindow);
  // A depth above 0 means ReceiveMessage is on the stack for this object, and deleting now would
  // pull it from under the running handler.
  if (w->HandlerDepth() == 0)
    delete w;
  else
    w->MarkDeletePending();  // the last handler to return deletes it
}

}  // namespace platform

using namespace platform;

TWindow::TWindow(TWindow* parent, const char* title) : Parent(parent), Title(title ? title : "") {
  if (parent) {
    // A child keeps position and size 0 until its class or creator fills Attr; a top-level window
    // leaves them to the window system.
    Attr.Style = WS_CHILD | WS_VISIBLE;
    parent->AddChild(this);
  } else {
    Attr.Style = WS_OVERLAPPEDWINDOW;
    Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
  }
}

TWindow::~TWindow() {
  // The children go first, each with its window when it still has one.
  std::vector<TWindow*> kids;
  // Emptying ChildList first keeps the loop valid, since deleting children would otherwise change
  // the list being walked. They go in reverse order of adding, and with Parent cleared they do not
  // call RemoveChild on this object.
  kids.swap(ChildList);
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    (*it)->Parent = nullptr;
    DeleteWindowObject(*it);
  }
  if (HWindow) {
    // The record lets go of the object before DestroyWindow, so messages sent while the window
    // ends are not handed to a half-destroyed object, whose derived part is already gone.
    if (WindowRecord* w = FindWindow(HWindow)) w->object = nullptr;
    HWND h = HWindow;
    HWindow = 0;
    DestroyWindow(h);
  }
  if (Parent) Parent->RemoveChild(this);
}

void TWindow::AddChild(TWindow* child) {
  // Null and repeated children are ignored, so a child appears in the list at most once and is
  // deleted once.
  if (child && std::find(ChildList.begin(), ChildList.end(), child) == ChildList.end()) ChildList.push_back(child);
}

void TWindow::RemoveChild(TWindow* child) {
  ChildList.erase(std::remove(ChildList.begin(), ChildList.end(), child), ChildList.end());
}

TApplication* TWindow::GetApplication() const { return TApplication::Current(); }

TWindow* TWindow::ChildWithId(int id) const {
  // The first match in order of adding wins when ids repeat. Only direct children are searched.
  for (TWindow* c : ChildList)
    if (c->Attr.Id == id) return c;
  return nullptr;
}

TWindow* TWindow::FromHandle(HWND hwnd) { return WindowObject(hwnd); }

bool TWindow::Create() {
  // Calling again while the window exists does nothing and succeeds.
  if (HWindow) return true;
  HWND parentHandle = 0;
  if (Parent) {
    // A child needs its parent's handle, so the parent must be created first; otherwise this fails
    // without touching the window system.
    if (!Parent->HWindow) return false;
    parentHandle = Parent->HWindow;
  }
  WNDCLASS wc;
  // The white brush is set before GetWindowClass so that an override can replace it, or set 0 for
  // no erasing. Of wc, only style and hbrBackground are passed on below; the class name comes from
  // GetClassName.
  wc.hbrBackground = GetStockObject(WHITE_BRUSH);
  GetWindowClass(wc);
  CreateParams p;
  p.object = this;
  p.parent = parentHandle;
  p.style = Attr.Style;
  p.exStyle = Attr.ExStyle;
  p.x = Attr.X;
  p.y = Attr.Y;
  p.w = Attr.W;
  p.h = Attr.H;
  p.id = static_cast<UINT>(Attr.Id);
  p.text = Title.c_str();
  p.className = GetClassName();
  p.classStyle = wc.style;
  p.background = wc.hbrBackground;
  p.menu = Attr.Menu;
  // The object can get a new window after the old one was destroyed, so the flag is reset to let
  // CleanupWindow run for this one too.
  CleanedUp = false;
  HWND h = CreateWindowRecord(p);
  if (!h) {
    HWindow = 0;
    return false;
  }
  return true;
}

void TWindow::Destroy(int) {
  if (HWindow) DestroyWindow(HWindow);
}

bool TWindow::CanClose() {
  // Stops at the first child that refuses. Children without a window are not asked.
  for (TWindow* c : ChildList)
    if (c->HWindow && !c->CanClose()) return false;
  return true;
}

void TWindow::CloseWindow(int retVal) {
  if (CanClose()) Destroy(retVal);
}

void TWindow::SetupWindow() { CreateChildren(); }

void TWindow::CreateChildren() {
  // Works on a copy because creating a child runs its SetupWindow, which may add or remove entries
  // in ChildList.
  std::vector<TWindow*> kids = ChildList;
  for (TWindow* c : kids)
    if (!c->HWindow && c->IsFlagSet(wfAutoCreate) && std::find(ChildList.begin(), ChildList.end(), c) != ChildList.end())
      c->Create();
}

void TWindow::CleanupWindow() {}

void TWindow::GetWindowClass(WNDCLASS& wc) { wc.lpszClassName = GetClassName(); }

const char* TWindow::GetClassName() { return "TWindow"; }

int TWindow::Execute() { return -1; }

void TWindow::Paint(TDC&, bool, TRect&) {}

bool TWindow::Find(TEventInfo&) { return false; }

// Handlers can nest when one sends another message to the same window. The guard restores the
// outer message on the way out, also on an exception, so DefaultProcessing in the outer handler
// still sees its own message.
LRESULT TWindow::ReceiveMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  struct Guard {
    TWindow* w;
    UINT m;
    WPARAM wp;
    LPARAM lp;
    ~Guard() {
      w->CurMsg = m;
      w->CurWParam = wp;
      w->CurLParam = lp;
      // Only the outermost handler deletes, when Depth falls from 1 to 0. The guard must touch
      // nothing of w after this.
      if (--w->Depth == 0 && w->PendingDelete) delete w;
    }
  } guard{this, CurMsg, CurWParam, CurLParam};
  ++Depth;
  CurMsg = msg;
  CurWParam = wParam;
  CurLParam = lParam;
  return WindowProc(msg, wParam, lParam);
}

void TWindow::WindowDestroyed() {
  HWindow = 0;
  // Attr.Style is read because the window and its live style are gone. Children are exempt from
  // wfDeleteOnClose here; the parent's destructor deletes them.
  if (IsFlagSet(wfDeleteOnClose) && !(Attr.Style & WS_CHILD)) DeleteWindowObject(this);
}

// Uses the message saved by ReceiveMessage, so it belongs inside a handler. To pass on changed
// parameters, call DefWindowProc with them instead.
LRESULT TWindow::DefaultProcessing() { return ::DefWindowProc(HWindow, CurMsg, CurWParam, CurLParam); }

LRESULT TWindow::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProc(HWindow, msg, wParam, lParam);
}

LRESULT TWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  TEventInfo ev;
  ev.Msg = msg;
  ev.WParam = wParam;
  ev.LParam = lParam;
  // Commands and enablers are left out because their table search needs the command id, which
  // EvCommand and EvCommandEnable fill in.
  if (msg != WM_COMMAND && msg != WM_COMMAND_ENABLE && Find(ev)) return ev.Result;
  // The coordinates are signed, as the mouse can be left of or above the client area: a low word
  // of 0xFFFB means x = -5. The value has meaning only for the mouse and move messages below.
  TPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  UINT mods = static_cast<UINT>(wParam);
  switch (msg) {
    case WM_CREATE: SetupWindow(); return 0;
    case WM_DESTROY:
      // CleanupWindow runs at most once for each created window, even if WM_DESTROY is handled
      // again.
      if (!CleanedUp) {
        CleanedUp = true;
        CleanupWindow();
      }
      if (IsFlagSet(wfMainWindow)) PostQuitMessage(0);
      return 0;
    case WM_TIMER: EvTimer(static_cast<UINT>(wParam)); return 0;
    // The size is packed as width in the low word and height in the high word: 0x01E00280 is 640
    // by 480.
    case WM_SIZE: EvSize(static_cast<UINT>(wParam), TSize(LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)))); return 0;
    case WM_MOVE: EvMove(pt); return 0;
    case WM_KEYDOWN: EvKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_KEYUP: EvKeyUp(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_CHAR: EvChar(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_SYSKEYDOWN: EvSysKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_LBUTTONDOWN: EvLButtonDown(mods, pt); return 0;
    case WM_LBUTTONUP: EvLButtonUp(mods, pt); return 0;
    case WM_LBUTTONDBLCLK: EvLButtonDblClk(mods, pt); return 0;
    case WM_RBUTTONDOWN: EvRButtonDown(mods, pt); return 0;
    case WM_RBUTTONUP: EvRButtonUp(mods, pt); return 0;
    case WM_RBUTTONDBLCLK: EvRButtonDblClk(mods, pt); return 0;
    case WM_MOUSEMOVE: EvMouseMove(mods, pt); return 0;
    case WM_SETFOCUS: EvSetFocus(static_cast<HWND>(wParam)); return 0;
    case WM_KILLFOCUS: EvKillFocus(static_cast<HWND>(wParam)); return 0;
    case WM_ACTIVATE: EvActivate(LOWORD(wParam), HIWORD(wParam) != 0, static_cast<HWND>(lParam)); return 0;
    case WM_CLOSE: EvClose(); return 0;
    case WM_ERASEBKGND: return EvEraseBkgnd(static_cast<HDC>(wParam)) ? 1 : 0;
    case WM_PAINT: EvPaint(); return 0;
    case WM_HSCROLL: EvHScroll(LOWORD(wParam), HIWORD(wParam), static_cast<HWND>(lParam)); return 0;
    case WM_VSCROLL: EvVScroll(LOWORD(wParam), HIWORD(wParam), static_cast<HWND>(lParam)); return 0;
    case WM_PALETTECHANGED: EvPaletteChanged(static_cast<HWND>(wParam)); return 0;
    case WM_QUERYNEWPALETTE: return EvQueryNewPalette() ? 1 : 0;
    case WM_CAPTURECHANGED: EvCaptureChanged(static_cast<HWND>(lParam)); return 0;
    case WM_COMMAND: return EvCommand(LOWORD(wParam), static_cast<HWND>(lParam), HIWORD(wParam));
    case WM_COMMAND_ENABLE:
      if (lParam) EvCommandEnable(*reinterpret_cast<TCommandEnabler*>(lParam));
      return 0;
    default: return DefaultProcessing();
  }
}

// The defaults ignore their arguments and forward the saved raw message. An override that calls
// its base with altered arguments therefore does not change what the system handles.
void TWindow::EvTimer(UINT) { DefaultProcessing(); }
void TWindow::EvSize(UINT, const TSize&) { DefaultProcessing(); }
void TWindow::EvMove(const TPoint&) { DefaultProcessing(); }
void TWindow::EvKeyDown(UINT, UINT, UINT) { DefaultProcessing(); }
void TWindow::EvKeyUp(UINT, UINT, UINT) { DefaultProcessing(); }
void TWindow::EvChar(UINT, UINT, UINT) { DefaultProcessing(); }
void TWindow::EvSysKeyDown(UINT, UINT, UINT) { DefaultProcessing(); }
void TWindow::EvLButtonDown(UINT, const TPoint&) { DefaultProcessing(); }
void TWindow::EvLButtonUp(UINT, const TPoint&) { DefaultProcessing(); }
void TWindow::EvLButtonDblClk(UINT, const TPoint&) { DefaultProcessing(); }
void TWindow::EvRButtonDown(UINT, const TPoint&) { DefaultProcessing(); }
void TWindow::EvRButtonUp(UINT, const TPoint&) { DefaultProcessing(); }
void TWindow::EvRButtonDblClk(UINT, const TPoint&) { DefaultProcessing(); }
void TWindow::EvMouseMove(UINT, const TPoint&) { DefaultProcessing(); }
void TWindow::EvSetFocus(HWND) { DefaultProcessing(); }
void TWindow::EvKillFocus(HWND) { DefaultProcessing(); }
void TWindow::EvActivate(UINT, bool, HWND) { DefaultProcessing(); }
void TWindow::EvHScroll(UINT, UINT, HWND) { DefaultProcessing(); }
void TWindow::EvVScroll(UINT, UINT, HWND) { DefaultProcessing(); }
void TWindow::EvPaletteChanged(HWND) { DefaultProcessing(); }
bool TWindow::EvQueryNewPalette() { return DefaultProcessing() != 0; }
void TWindow::EvCaptureChanged(HWND) { DefaultProcessing(); }

void TWindow::EvClose() {
  // For the main window the application decides, and this window's own CanClose is asked here only
  // when there is no application. Other windows go through CloseWindow, which an override may
  // replace.
  if (IsFlagSet(wfMainWindow)) {
    TApplication* app = GetApplication();
    if (app ? app->CanClose() : CanClose()) Destroy();
  } else {
    CloseWindow();
  }
}

bool TWindow::EvEraseBkgnd(HDC dc) {
  if (BkgndSet) {
    // A colour set to 0xFFFFFFFF paints nothing yet reports the background as erased, so the class
    // brush is not used either. Only a colour that was never set reaches the default erase.
    if (BkgndColor == 0xFFFFFFFF) return true;
    RECT r;
    ::GetClientRect(HWindow, &r);
    HBRUSH brush = CreateSolidBrush(BkgndColor);
    ::FillRect(dc, &r, brush);
    DeleteObject(brush);
    return true;
  }
  return DefaultProcessing() != 0;
}

void TWindow::EvPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(HWindow, &ps);
  // Kept because Paint may destroy the window and so clear HWindow, while EndPaint needs the
  // handle the painting began with.
  HWND h = HWindow;
  {
    // The inner scope ends the TDC before EndPaint gives the device context back.
    TDC tdc(dc);
    TRect r(ps.rcPaint);
    Paint(tdc, ps.fErase != FALSE, r);
  }
  EndPaint(h, &ps);
}

LRESULT TWindow::EvCommand(UINT id, HWND, UINT) {
  TEventInfo ev;
  ev.Msg = WM_COMMAND;
  // The parameters come from the saved message, so this relies on running inside ReceiveMessage. A
  // command without a table entry gives 0.
  ev.WParam = CurWParam;
  ev.LParam = CurLParam;
  ev.Id = id;
  if (Find(ev)) return ev.Result;
  return 0;
}

void TWindow::EvCommandEnable(TCommandEnabler& ce) {
  TEventInfo ev;
  ev.Msg = WM_COMMAND_ENABLE;
  ev.LParam = reinterpret_cast<LPARAM>(&ce);
  ev.Id = ce.GetId();
  // The table's handler works on the caller's enabler through this pointer, which is valid only
  // during the call. With no entry the enabler stays as it came.
  ev.Enabler = &ce;
  Find(ev);
}

bool TWindow::ShowWindow(int cmd) {
  // With no window yet, the wish is kept in the style for Create. The false returned here says
  // nothing about the earlier state.
  if (!HWindow) {
    if (cmd == SW_HIDE)
      Attr.Style &= ~WS_VISIBLE;
    else
      Attr.Style |= WS_VISIBLE;
    return false;
  }
  return ::ShowWindow(HWindow, cmd) != FALSE;
}

bool TWindow::EnableWindow(bool enable) {
  if (!HWindow) {
    if (enable)
      Attr.Style &= ~WS_DISABLED;
    else
      Attr.Style |= WS_DISABLED;
    return false;
  }
  return ::EnableWindow(HWindow, enable ? TRUE : FALSE) != FALSE;
}

bool TWindow::IsWindow() const { return ::IsWindow(HWindow) != FALSE; }
bool TWindow::IsWindowEnabled() const { return ::IsWindowEnabled(HWindow) != FALSE; }
bool TWindow::IsWindowVisible() const { return ::IsWindowVisible(HWindow) != FALSE; }
void TWindow::Invalidate(bool erase) { ::InvalidateRect(HWindow, nullptr, erase ? TRUE : FALSE); }
void TWindow::InvalidateRect(const TRect& r, bool erase) { ::InvalidateRect(HWindow, &r, erase ? TRUE : FALSE); }
void TWindow::InvalidateRgn(HRGN rgn, bool erase) { ::InvalidateRgn(HWindow, rgn, erase ? TRUE : FALSE); }
void TWindow::Validate() { ::ValidateRect(HWindow, nullptr); }
void TWindow::ValidateRect(const TRect& r) { ::ValidateRect(HWindow, &r); }
void TWindow::UpdateWindow() { ::UpdateWindow(HWindow); }
UINT_PTR TWindow::SetTimer(UINT_PTR id, UINT elapse, void* proc) { return ::SetTimer(HWindow, id, elapse, proc); }
bool TWindow::KillTimer(UINT_PTR id) { return ::KillTimer(HWindow, id) != FALSE; }
bool TWindow::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // A zero handle is stopped here, since Win32 takes it as a message for the thread and not for a
  // window.
  return HWindow && ::PostMessage(HWindow, msg, wParam, lParam) != FALSE;
}
LRESULT TWindow::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return ::SendMessage(HWindow, msg, wParam, lParam); }

TRect TWindow::GetClientRect() const {
  // Starts as an empty rectangle, so a call that fills nothing in gives zeros and not stray
  // values.
  RECT r{0, 0, 0, 0};
  ::GetClientRect(HWindow, &r);
  return TRect(r);
}

TRect TWindow::GetWindowRect() const {
  RECT r{0, 0, 0, 0};
  ::GetWindowRect(HWindow, &r);
  return TRect(r);
}

void TWindow::ClientToScreen(TPoint& p) const { ::ClientToScreen(HWindow, &p); }
void TWindow::ScreenToClient(TPoint& p) const { ::ScreenToClient(HWindow, &p); }

bool TWindow::MoveWindow(int x, int y, int w, int h, bool repaint) {
  // Stored for Create, with repaint ignored. Once the window exists Attr is not updated here, so
  // ask GetWindowRect for the current place.
  if (!HWindow) {
    Attr.X = x;
    Attr.Y = y;
    Attr.W = w;
    Attr.H = h;
    return true;
  }
  return ::MoveWindow(HWindow, x, y, w, h, repaint ? TRUE : FALSE) != FALSE;
}

bool TWindow::SetWindowPos(HWND after, int x, int y, int w, int h, UINT flags) {
  if (!HWindow) {
    // The flags are honoured before creation too: SWP_NOSIZE with 10, 20 sets X and Y and keeps W
    // and H. The stacking position and other flags are dropped.
    if (!(flags & SWP_NOMOVE)) Attr.X = x, Attr.Y = y;
    if (!(flags & SWP_NOSIZE)) Attr.W = w, Attr.H = h;
    return true;
  }
  return ::SetWindowPos(HWindow, after, x, y, w, h, flags) != FALSE;
}

HWND TWindow::SetFocus() { return ::SetFocus(HWindow); }
HWND TWindow::SetCapture() { return ::SetCapture(HWindow); }
void TWindow::ReleaseCapture() { ::ReleaseCapture(); }

void TWindow::SetCaption(const char* text) {
  // Title is kept in step even with a live window, so a later Create starts with the latest
  // caption. Null counts as empty.
  Title = text ? text : "";
  if (HWindow) ::SetWindowText(HWindow, Title.c_str());
}

int TWindow::GetWindowText(char* out, int size) const {
  if (HWindow) return ::GetWindowText(HWindow, out, size);
  if (!out || size <= 0) return 0;
  // One byte is held back for the terminator: "Hello" with size 4 copies 3 characters, gives "Hel"
  // and returns 3.
  int n = std::min<int>(static_cast<int>(Title.size()), size - 1);
  std::memcpy(out, Title.data(), static_cast<std::size_t>(n));
  out[n] = 0;
  return n;
}

int TWindow::GetWindowTextLength() const {
  return HWindow ? ::GetWindowTextLength(HWindow) : static_cast<int>(Title.size());
}

void TWindow::SetBkgndColor(COLORREF color) {
  // Takes effect at the next erase; call Invalidate to show it at once.
  BkgndColor = color;
  BkgndSet = true;
}

void TWindow::ScrollWindow(int dx, int dy, const TRect* scroll, const TRect* clip) {
  ::ScrollWindow(HWindow, dx, dy, scroll, clip);
}

// The live style wins while a window exists, because Attr.Style holds only what was asked for at
// creation.
DWORD TWindow::GetStyle() const { return HWindow ? static_cast<DWORD>(GetWindowLongPtr(HWindow, GWL_STYLE)) : Attr.Style; }
DWORD TWindow::GetExStyle() const {
  return HWindow ? static_cast<DWORD>(GetWindowLongPtr(HWindow, GWL_EXSTYLE)) : Attr.ExStyle;
}

bool TWindow::BringWindowToTop() { return ::BringWindowToTop(HWindow) != FALSE; }

int TWindow::MessageBox(const char* text, const char* caption, UINT type) {
  platform::MessageBoxFn fn = platform::CurrentMessageBoxHandler();
  // With no handler installed nothing is shown and the caller gets 1 as the answer.
  return fn ? fn(HWindow, text, caption, type) : 1;
}
