/*
 * Runs a program on its own window thread and lets a test thread steer it in strict turns. Start
 * installs a wait hook; when the program would wait for messages, OnWait reports the previous call
 * as done and blocks until Call hands over the next function. Lookups, input and screenshots are
 * built on Call, and tickets guarded by mutex_ tell a caller when its own function has reached a
 * wait point. Advance and RunUntil move the virtual clock from one due timer to the next, with
 * HoldClock able to delay a move. Before Start and after the program ends, Call runs its function
 * on the calling thread instead.
 */
#include "platform/drive/Driver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/screen/PngFile.h"
#include "platform/sys/Clock.h"

namespace platform {

namespace {
// Upper bound on quit requests: one request can be used up by an inner message loop, so nested
// modal loops may need several.
constexpr int kQuitTries = 50;

bool TextMatches(HWND hwnd, const char* text) {
  if (!text) return true;
  WindowRecord* w = FindWindow(hwnd);
  return w && w->text == text;
}

// Depth-first search that tests a window before its children, so a parent wins over a child with
// the same text.
HWND FindTextIn(HWND hwnd, const char* text) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return 0;
  if (w->text == text) return hwnd;
  for (HWND c : w->children)
    if (HWND f = FindTextIn(c, text)) return f;
  return 0;
}
}  // namespace

Driver::Driver() = default;

Driver::~Driver() {
  if (started_) {
    for (int i = 0; i < kQuitTries && !Finished(); ++i) {
      Call([] {
        // A copy of the list, because DestroyWindow changes the original while the loop runs.
        std::vector<HWND> tops = WinState().topLevels;
        for (HWND h : tops) DestroyWindow(h);
        PostQuitMessage(0);
      });
    }
    if (!Finished()) {
      // The program would not end. Its thread waits on this driver's members, so neither leaving it
      // running nor going on without it is safe: stop here and say why.
      std::fprintf(stderr, "mossgrove: the program under the driver would not end\n");
      std::abort();
    }
    if (thread_.joinable()) thread_.join();
  }
  // The hook captures this driver, so it is removed before the members go, and after the join,
  // when the program's thread can no longer call it. The current thread then becomes the window
  // thread.
  SetWaitHook(nullptr);
  SetWindowThread();
}

void Driver::Start(std::function<int()> program) {
  std::unique_lock<std::mutex> lock(mutex_);
  started_ = true;
  // Installed before the thread starts, so the program's first wait is already caught.
  SetWaitHook([this](const MessageFilter& f) { OnWait(f); });
  thread_ = std::thread([this, program = std::move(program)] {
    SetWindowThread();
    int code = program();
    std::lock_guard<std::mutex> l(mutex_);
    finished_ = true;
    exitCode_ = code;
    cv_.notify_all();
  });
  // Waiting releases the mutex, which lets the new thread report its first wait or its end.
  cv_.wait(lock, [&] { return waits_ > 0 || finished_; });
}

bool Driver::Finished() {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_;
}

int Driver::ExitCode() {
  std::lock_guard<std::mutex> lock(mutex_);
  return exitCode_;
}

bool Driver::Quit(int exitCode) {
  if (!started_) return false;
  for (int i = 0; i < kQuitTries && !Finished(); ++i) Call([exitCode] { PostQuitMessage(exitCode); });
  return Finished();
}

// Ends one turn and takes the next. Example: Call issues ticket 1, the window thread takes it and
// sets runningTicket_ to 1, and its next wait copies that to doneTicket_, which releases the
// caller. If the function opens a modal box, that next wait comes from the box's own loop, with
// the function still on the stack; that is why Call returns with the box open.
void Driver::OnWait(const MessageFilter&) {
  std::unique_lock<std::mutex> lock(mutex_);
  doneTicket_ = runningTicket_;
  ++waits_;
  cv_.notify_all();
  cv_.wait(lock, [&] { return static_cast<bool>(pending_); });
  // Moved out and cleared under the lock, so a later wait blocks for a new call instead of running
  // this one again.
  auto f = std::move(pending_);
  pending_ = nullptr;
  runningTicket_ = pendingTicket_;
  // Must be unlocked before f runs: f can reach a nested wait, which locks the same non-recursive
  // mutex and would otherwise deadlock.
  lock.unlock();
  f();
}

void Driver::Call(const std::function<void()>& f) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!started_ || finished_) {
    // No window thread (any more): this thread is the window thread.
    lock.unlock();
    SetWindowThread();
    f();
    // Let it settle as a wait point would: what f queued runs now.
    MSG m;
    MessageFilter all;
    // Bounds the settling, since a window that keeps posting to itself would hold the loop for
    // good.
    int guard = 100000;
    while (guard-- > 0 && TakeMessage(&m, all, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam));  // left for the program's own loop
        break;
      }
      DispatchMessage(&m);
    }
    return;
  }
  std::uint64_t ticket = ++tickets_;
  pendingTicket_ = ticket;
  pending_ = f;
  cv_.notify_all();
  // The end of the program also releases the caller, because no further wait will then report the
  // ticket as done.
  cv_.wait(lock, [&] { return doneTicket_ >= ticket || finished_; });
}

std::uint64_t Driver::Now() { return Clock::Get().NowMs(); }

namespace {
// The gate is shared by all drivers in the process; an empty function switches it off.
std::function<bool()> gClockHold;
int gClockHoldMs = 2000;
}  // namespace

void Driver::SetClockGate(std::function<bool()> hold, int holdMs) {
  gClockHold = std::move(hold);
  gClockHoldMs = holdMs;
}

// Repeats Settle so that incoming messages are handled while virtual time stands still. The limit
// is measured on the steady clock because the virtual one does not move here.
void Driver::HoldClock() {
  if (!gClockHold) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(gClockHoldMs);
  while (!Finished() && gClockHold() && std::chrono::steady_clock::now() < until) {
    Settle();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Stops at each due time so that timers fire at their own moment and not together at the end. From
// 1000, Advance(500) with a 200 ms periodic timer set at 1000 moves to 1200, 1400 and then 1500. A
// timer due exactly at the target is still handled inside the loop.
void Driver::Advance(std::uint64_t ms) {
  std::uint64_t target = Now() + ms;
  for (;;) {
    Settle();
    if (Finished()) break;
    std::uint64_t due = 0;
    bool have = Get([&] { return NextTimerDue(MessageFilter{}, Clock::Get().NowMs(), &due); });
    if (!have || due > target) break;
    // Each move is asked for: a gate that paces the clock must see every step, not the first alone.
    HoldClock();
    Call([due] { Clock::Get().SetVirtualNow(due); });
  }
  HoldClock();
  Call([target] { Clock::Get().SetVirtualNow(target); });
}

bool Driver::RunUntilIdle(std::uint64_t maxMs) {
  return RunUntil([] { return !HasPendingWork(); }, maxMs);
}

// Checks the condition before moving time, so one that already holds costs no virtual time.
bool Driver::RunUntil(const std::function<bool()>& condition, std::uint64_t maxMs) {
  std::uint64_t limit = Now() + maxMs;
  auto realStart = std::chrono::steady_clock::now();
  for (;;) {
    Settle();
    if (Get([&] { return condition(); })) return true;
    if (Finished()) return false;
    std::uint64_t due = 0;
    bool have = Get([&] { return NextTimerDue(MessageFilter{}, Clock::Get().NowMs(), &due); });
    if (have && due <= limit) {
      // The gate holds the clock here too: a wait that runs to its next timer is a wait for time.
      HoldClock();
      // Asked again because messages handled during the hold may have met the condition, and the
      // clock should then stay where it is.
      if (Get([&] { return condition(); })) return true;
      Call([due] { Clock::Get().SetVirtualNow(due); });
      continue;
    }
    // Nothing is due: only another thread's post could change things. Give it a little real time.
    if (std::chrono::steady_clock::now() - realStart > std::chrono::seconds(10)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

HWND Driver::FindWindow(const char* className, const char* caption) {
  return Get([&]() -> HWND {
    for (HWND h : WinState().topLevels) {
      WindowRecord* w = platform::FindWindow(h);
      // A window already being destroyed is passed over, although it may still be in the list.
      if (!w || w->destroying) continue;
      if (className && w->className != className) continue;
      if (!TextMatches(h, caption)) continue;
      return h;
    }
    return 0;
  });
}

HWND Driver::FindChild(HWND parent, int id) {
  return Get([&]() -> HWND {
    WindowRecord* p = platform::FindWindow(parent);
    if (!p) return 0;
    std::vector<HWND> todo = p->children;
    // Breadth-first: children are appended behind the windows still to be tested, so a direct
    // child wins over a deeper one with the same id. The loop uses an index because insert can
    // reallocate the vector.
    for (std::size_t i = 0; i < todo.size(); ++i) {
      WindowRecord* c = platform::FindWindow(todo[i]);
      if (!c) continue;
      if (static_cast<int>(c->id) == id) return todo[i];
      todo.insert(todo.end(), c->children.begin(), c->children.end());
    }
    return 0;
  });
}

HWND Driver::FindByText(const char* text, HWND within) {
  return Get([&]() -> HWND {
    if (within) return FindTextIn(within, text);
    for (HWND h : WinState().topLevels)
      if (HWND f = FindTextIn(h, text)) return f;
    return 0;
  });
}

std::string Driver::Text(HWND hwnd) {
  return Get([&] {
    char buf[1024];
    GetWindowText(hwnd, buf, static_cast<int>(sizeof buf));
    return std::string(buf);
  });
}

RECT Driver::Rect(HWND hwnd) {
  return Get([&] {
    RECT r{0, 0, 0, 0};
    GetWindowRect(hwnd, &r);
    return r;
  });
}

// Given in screen coordinates, unlike the Win32 GetClientRect, so the click helpers can add client
// offsets to it directly.
RECT Driver::ClientRect(HWND hwnd) {
  return Get([&] {
    WindowRecord* w = platform::FindWindow(hwnd);
    return w ? ClientScreenRect(*w) : RECT{0, 0, 0, 0};
  });
}

bool Driver::IsVisible(HWND hwnd) { return Get([&] { return IsWindowVisible(hwnd) != FALSE; }); }
bool Driver::IsEnabled(HWND hwnd) { return Get([&] { return IsWindowEnabled(hwnd) != FALSE; }); }
bool Driver::Exists(HWND hwnd) { return Get([&] { return IsWindow(hwnd) != FALSE; }); }
HWND Driver::Focus() { return Get([] { return GetFocus(); }); }
HWND Driver::Active() { return Get([] { return GetActiveWindow(); }); }

void Driver::Deliver(const DesktopEvent& ev) {
  Call([ev] { DeliverDesktopEvent(ev); });
}

namespace {
DesktopEvent Mouse(DesktopEvent::Kind kind, POINT p, int button) {
  DesktopEvent ev;
  ev.kind = kind;
  ev.x = p.x;
  ev.y = p.y;
  ev.button = button;
  return ev;
}
}  // namespace

void Driver::MouseMove(POINT p) { Deliver(Mouse(DesktopEvent::Kind::MouseMove, p, 0)); }

// The pointer is moved to the point first, and both events go in one call, so no other step of the
// test falls between them.
void Driver::Press(POINT p, int button) {
  Call([p, button] {
    DeliverDesktopEvent(Mouse(DesktopEvent::Kind::MouseMove, p, 0));
    DeliverDesktopEvent(Mouse(DesktopEvent::Kind::ButtonDown, p, button));
  });
}

void Driver::Release(POINT p, int button) {
  Call([p, button] {
    DeliverDesktopEvent(Mouse(DesktopEvent::Kind::MouseMove, p, 0));
    DeliverDesktopEvent(Mouse(DesktopEvent::Kind::ButtonUp, p, button));
  });
}

void Driver::Click(POINT p, int button) {
  Call([p, button] {
    DeliverDesktopEvent(Mouse(DesktopEvent::Kind::MouseMove, p, 0));
    DeliverDesktopEvent(Mouse(DesktopEvent::Kind::ButtonDown, p, button));
    DeliverDesktopEvent(Mouse(DesktopEvent::Kind::ButtonUp, p, button));
  });
}

// Both clicks are delivered in one call without moving the virtual clock, so no time passes
// between them.
void Driver::DoubleClick(POINT p) {
  Call([p] {
    DeliverDesktopEvent(Mouse(DesktopEvent::Kind::MouseMove, p, 0));
    for (int i = 0; i < 2; ++i) {
      DeliverDesktopEvent(Mouse(DesktopEvent::Kind::ButtonDown, p, 0));
      DeliverDesktopEvent(Mouse(DesktopEvent::Kind::ButtonUp, p, 0));
    }
  });
}

// Separate calls let the window thread handle each stage, including any capture begun by the
// press. From (10,10) to (30,50) the pointer passes through (20,30) before the release at the end
// point.
void Driver::Drag(POINT from, POINT to) {
  Press(from);
  POINT mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
  MouseMove(mid);
  MouseMove(to);
  Release(to);
}

void Driver::ClickWindow(HWND hwnd) {
  RECT c = ClientRect(hwnd);
  Click(POINT{(c.left + c.right) / 2, (c.top + c.bottom) / 2});
}

// The client point is an offset from the client area's corner: with its left edge at 100, x = 5
// clicks at 105.
void Driver::ClickWindow(HWND hwnd, POINT client) {
  RECT c = ClientRect(hwnd);
  Click(POINT{c.left + client.x, c.top + client.y});
}

void Driver::DoubleClickWindow(HWND hwnd, POINT client) {
  RECT c = ClientRect(hwnd);
  DoubleClick(POINT{c.left + client.x, c.top + client.y});
}

void Driver::Key(UINT vk, UINT keyState) {
  Call([vk, keyState] {
    DesktopEvent ev;
    ev.kind = DesktopEvent::Kind::KeyDown;
    ev.vk = vk;
    ev.keyState = keyState;
    DeliverDesktopEvent(ev);
    ev.kind = DesktopEvent::Kind::KeyUp;
    DeliverDesktopEvent(ev);
  });
}

void Driver::Type(const std::string& utf8) {
  Call([utf8] {
    DesktopEvent ev;
    ev.kind = DesktopEvent::Kind::Text;
    ev.text = utf8;
    DeliverDesktopEvent(ev);
  });
}

void Driver::CloseDesktopWindow() {
  DesktopEvent ev;
  ev.kind = DesktopEvent::Kind::Close;
  Deliver(ev);
}

bool Driver::Screenshot(const std::string& path) {
  return Get([&] {
    Screen* s = GetScreen();
    return s && WritePng(s->Pixels(), path);
  });
}

// The window's rectangle is cut out of the screen's pixels, so anything drawn over the window
// appears in the picture. False when there is no screen, no such window or the file cannot be
// written.
bool Driver::Screenshot(HWND hwnd, const std::string& path) {
  return Get([&] {
    Screen* s = GetScreen();
    RECT r{0, 0, 0, 0};
    return s && GetWindowRect(hwnd, &r) && WritePng(s->Pixels(), r, path);
  });
}

}  // namespace platform
