#pragma once
// The state of the one window system in the process, for the platform's own files (win, screen,
// drive and the dialogs and menus built on them). The game uses User.h and the window classes.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/gdi/Region.h"
#include "platform/win/Screen.h"
#include "platform/win/User.h"

class TWindow;

namespace platform {

struct WindowRecord {
  HWND handle = 0;
  TWindow* object = nullptr;
  HWND parent = 0;  // child windows
  HWND owner = 0;   // top-level windows owned by another
  std::vector<HWND> children;  // the top of the z-order first
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT id = 0;
  RECT rect;  // child: in the parent's client coordinates; top-level: on the screen
  std::string text;
  std::string className;
  UINT classStyle = 0;
  HBRUSH background = 0;  // class brush; 0: no erase
  HMENU menu = 0;
  Region update;        // in client coordinates
  bool erase = false;   // the update region wants WM_ERASEBKGND
  bool frameDirty = false;
  bool destroying = false;
  bool inPaint = false;
  bool paintBegun = false;  // BeginPaint ran during the WM_PAINT now dispatched
  int hScrollMin = 0, hScrollMax = 0, hScrollPos = 0;
  int vScrollMin = 0, vScrollMax = 0, vScrollPos = 0;
};

struct TimerRecord {
  HWND hwnd = 0;
  UINT_PTR id = 0;
  UINT period = 0;
  std::uint64_t due = 0;
  std::uint64_t order = 0;  // timers due together fire in the order they were set
};

using FreeBlockFn = void (*)(LPARAM);

struct QueuedMessage {
  MSG msg;
  FreeBlockFn freeBlock = nullptr;
  // A message stamped with the time and the mouse position now.
  static QueuedMessage Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, FreeBlockFn freeBlock = nullptr);
};

// The filter of a loop: which window (0 any; the window and its children) and which message range
// (0, 0 all).
struct MessageFilter {
  HWND hwnd = 0;
  UINT first = 0;
  UINT last = 0;
  bool Accepts(UINT message) const { return (first == 0 && last == 0) || (message >= first && message <= last); }
};

// What the menu bar of a frame does; the menus install one. Without it frames have no menu bar.
class MenuBarHandler {
 public:
  virtual ~MenuBarHandler() = default;
  // Height of the bar for a frame of this outer width, 0 for none.
  virtual int Height(HWND frame, HMENU menu, int width) = 0;
  // Draws the bar into `bar` (window coordinates) of a DC over the frame's window.
  virtual void Draw(HWND frame, HMENU menu, HDC windowDC, const RECT& bar) = 0;
  // A press on the bar at a screen point.
  virtual void Click(HWND frame, HMENU menu, POINT screen) = 0;
  // Alt, Alt+letter or F10 on a frame with a menu; true when the key was taken.
  virtual bool Key(HWND frame, HMENU menu, UINT vk, UINT ch) = 0;
};

// A frame being moved or sized with the mouse.
struct FrameDrag {
  HWND hwnd = 0;
  int hit = 0;  // HTCAPTION or a border code
  POINT start;
  RECT startRect;
  bool closePressed = false;
};

struct WindowSystemState {
  std::map<HWND, WindowRecord> windows;
  std::vector<HWND> topLevels;  // the front first
  HWND nextHandle = 0x100;
  HWND active = 0;
  HWND focus = 0;
  HWND capture = 0;
  HCURSOR cursor = 0;

  std::vector<TimerRecord> timers;
  std::uint64_t timerOrder = 0;

  std::deque<QueuedMessage> input;  // desktop input, routed when it arrived

  // Mouse and keyboard state.
  POINT mouse;
  UINT buttons = 0;  // MK_ bits
  UINT keyMods = 0;
  bool keyDown[256] = {};
  HWND lastClickHwnd = 0;
  UINT lastClickMsg = 0;
  std::uint64_t lastClickTime = 0;
  POINT lastClickPt;
  bool hadDoubleClick = false;
  FrameDrag drag;
  DWORD messageTime = 0;

  // The caret.
  HWND caretOwner = 0;
  int caretX = 0, caretY = 0, caretW = 0, caretH = 0;
  int caretHide = 1;  // shown when 0
  bool caretOn = false;  // drawn on the screen now (inverted)
  std::uint64_t caretToggle = 0;

  HFONT captionFont[2] = {};  // the large and the small caption's, made when first drawn

  MenuBarHandler* menuBar = nullptr;
  std::function<void(const char*)> unhandledException;
};

// Per-process queue of posted messages: any thread posts, the window thread takes.
struct PostQueue {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<QueuedMessage> posted;
  std::unordered_set<HWND> live;  // windows that exist, for posts from any thread
  bool quit = false;
  int quitCode = 0;
  std::uint64_t serial = 0;  // counts posts, so a waiter sees one that came meanwhile
};

WindowSystemState& WinState();
PostQueue& Posts();

// A fresh window system: no windows, timers, queued messages or quit request. Objects of windows
// that still exist are deleted first.
void ResetWindowSystem();
int LiveWindowCount();
int LiveTimerCount();

void SetScreen(Screen* screen);  // not owned
Screen* GetScreen();

WindowRecord* FindWindow(HWND hwnd);
TWindow* WindowObject(HWND hwnd);
bool IsTopLevel(const WindowRecord& w);
// The window's rectangle on the screen and its client rectangle on the screen.
RECT ScreenRect(const WindowRecord& w);
RECT ClientScreenRect(const WindowRecord& w);
// The client rectangle in window coordinates (frame, caption, menu and scroll bars left out).
RECT ClientInWindow(const WindowRecord& w);
bool IsShownOnScreen(const WindowRecord& w);  // it and its parents are visible
HWND TopLevelOf(HWND hwnd);

// Makes a window for an object. The object's HWindow is set before WM_CREATE goes out.
struct CreateParams {
  TWindow* object = nullptr;
  HWND parent = 0;  // parent of a child; owner of a top-level window
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, w = 0, h = 0;
  UINT id = 0;
  const char* text = "";
  const char* className = "";
  UINT classStyle = 0;
  HBRUSH background = 0;
  HMENU menu = 0;
};
HWND CreateWindowRecord(const CreateParams& params);

// Posts with a memory block in lParam that `freeBlock` frees when the message is dropped unseen
// (the window went, or the queue was reset). The handler that takes it frees it itself. A post to a
// window that no longer exists fails (FALSE) and frees the block at once.
BOOL PostMessageWithBlock(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, FreeBlockFn freeBlock);

// Nested message loop: dispatches until `done` says so or the quit request arrives. On the quit
// request it posts it again (so the outer loops end too) and returns false.
bool RunModalLoop(const std::function<bool()>& done);

// Takes a message the filter accepts without waiting (after moving desktop events into the queue).
bool TakeMessage(MSG* out, const MessageFilter& filter, UINT flags);
// The thread that runs the windows; SendMessage from any other thread waits for it.
void SetWindowThread();
bool OnWindowThread();
// Answers every message sent from another thread that no handler will now take with 0, so no sender
// waits for ever (the window system is being reset, or the program ends).
void AnswerPendingSends();

// Whether a message that the filter accepts is queued now (posted, input, paint or due timer).
bool HasPendingMessage(const MessageFilter& filter);
// Any sent, posted, input or paint message pending, whatever the filter (due timers left out).
bool HasPendingWork();
// The earliest time a timer of a window the filter accepts falls due after `now`; false if none.
bool NextTimerDue(const MessageFilter& filter, std::uint64_t now, std::uint64_t* due);

// The one wait point of every loop: presents the screen, moves desktop events into the queue and
// waits for something the filter accepts (see WaitHooks for tests). On the real clock the wait ends
// at the next due timer of the filter and when held-back changes may be shown; with nothing due it
// blocks until a desktop event or a post comes. `maxWaitMs` (when 0 or more) bounds it further.
void WaitPoint(const MessageFilter& filter, std::int64_t maxWaitMs = -1);
// Presents what changed (at most one frame in kFrameMs) and moves the desktop's events into the
// queue, without waiting.
void PumpDesktop();
// Ends the window thread's wait, from any thread (posts do it themselves).
void WakeWindowThread();

// A test driver can take the wait point over: it is called instead of waiting when set.
using WaitHook = std::function<void(const MessageFilter&)>;
void SetWaitHook(WaitHook hook);
bool HasWaitHook();

// Desktop input becomes routed messages in the input queue (mouse by hit test and capture, keys to
// the focus window); the window manager takes frame drags here.
void DeliverDesktopEvent(const DesktopEvent& ev);

// Painting helpers for the window manager and the screen.
void InvalidateScreenRect(const RECT& screenRect);  // every window under the rectangle repaints
void DrawFrame(HWND hwnd);                           // frame, caption and close box
// The region of the screen where a window (client only, or with its frame) may draw: inside its
// parents, without the windows above it, and without children / siblings by its clip styles.
Region VisibleRegion(const WindowRecord& w, bool clientOnly);
// A DC over the screen for a window: origin at its client (or window) top-left, clipped to its
// visible region further cut to `clip` (screen coordinates) when given.
HDC MakeWindowDC(HWND hwnd, bool clientOnly, const Region* clip);
void FreeWindowDC(HDC hdc);

// The one way to delete a window object: the window goes at once, the object when none of its
// handlers is running.
void DeleteWindowObject(TWindow* window);

// Exceptions that reach the dispatch are reported here and the loop goes on.
void ReportUnhandledException(const char* what);
void SetUnhandledExceptionHandler(std::function<void(const char*)> handler);

void SetMenuBarHandler(MenuBarHandler* handler);

// Where a point of a window lies (HTCLIENT, HTCAPTION, a border, HTCLOSE, ...), in screen coordinates.
int HitTest(const WindowRecord& w, POINT screen);

// Draws a caption's text (the text layer installs it): `clip` and `box` on the screen.
using CaptionTextFn = void (*)(Screen& screen, const Region& clip, const RECT& box, const char* text,
                               COLORREF color, bool small);
void SetCaptionTextDrawer(CaptionTextFn fn);
void InstallWindowDcHooks();

}  // namespace platform
