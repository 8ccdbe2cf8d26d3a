// The queue: posted messages from any thread, desktop input, the quit request, WM_PAINT and WM_TIMER
// made when asked for, sent messages, the wait point and nested loops.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>

#include "platform/sys/Clock.h"
#include "platform/sys/Unsupported.h"
#include "platform/win/EndSession.h"
#include "platform/win/Window.h"
#include "platform/win/WindowSystem.h"

namespace platform {

namespace {

WaitHook gWaitHook;
std::thread::id gWindowThread = std::this_thread::get_id();
std::atomic<ScreenWakeFn> gScreenWake{nullptr};


// A message sent from another thread, carried out by the window thread at its next look at the queue.
struct CrossSend {
  MSG msg;
  std::promise<LRESULT> result;
};
std::mutex gSendMutex;
std::deque<std::shared_ptr<CrossSend>> gSends;

// A wait in virtual time with nothing that could end it is a hang; say so instead.
constexpr int kStallSeconds = 20;

bool PassesWindow(const MessageFilter& f, HWND hwnd) {
  if (!f.hwnd) return true;
  return hwnd == f.hwnd || IsChild(f.hwnd, hwnd);
}

bool ProcessCrossSends() {
  bool any = false;
  for (;;) {
    std::shared_ptr<CrossSend> s;
    {
      std::lock_guard<std::mutex> lock(gSendMutex);
      if (gSends.empty()) break;
      s = gSends.front();
      gSends.pop_front();
    }
    any = true;
    // A handler's exception stops here, as in dispatch: it must neither leave the sender waiting for
    // its answer nor escape from the loop that happened to look at the queue.
    LRESULT r = 0;
    try {
      if (IsWindow(s->msg.hwnd)) r = SendMessage(s->msg.hwnd, s->msg.message, s->msg.wParam, s->msg.lParam);
    } catch (const std::exception& e) {
      ReportUnhandledException(e.what());
    } catch (...) {
      ReportUnhandledException("unknown exception");
    }
    s->result.set_value(r);
  }
  return any;
}

bool TakeFromList(std::deque<QueuedMessage>& list, const MessageFilter& f, UINT flags, MSG* out,
                  std::vector<QueuedMessage>* dropped) {
  for (auto it = list.begin(); it != list.end();) {
    if (it->msg.hwnd && !IsWindow(it->msg.hwnd)) {
      dropped->push_back(*it);
      it = list.erase(it);
      continue;
    }
    if (PassesWindow(f, it->msg.hwnd) && f.Accepts(it->msg.message)) {
      *out = it->msg;
      if (flags & PM_REMOVE) list.erase(it);
      return true;
    }
    ++it;
  }
  return false;
}

void FreeDropped(std::vector<QueuedMessage>& dropped) {
  for (auto& m : dropped)
    if (m.freeBlock) m.freeBlock(m.msg.lParam);
  dropped.clear();
}

bool NeedsPaint(const WindowRecord& w) { return !w.update.IsEmpty(); }

HWND FindPaintTarget(HWND hwnd, const MessageFilter& f) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w || !(w->style & WS_VISIBLE) || w->destroying) return 0;
  if (NeedsPaint(*w) && PassesWindow(f, hwnd)) return hwnd;
  for (HWND c : w->children)
    if (HWND found = FindPaintTarget(c, f)) return found;
  return 0;
}

bool DrawDirtyFrames(HWND hwnd) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w || !(w->style & WS_VISIBLE) || w->destroying) return false;
  bool any = false;
  if (w->frameDirty) {
    w->frameDirty = false;
    DrawFrame(hwnd);
    any = true;
  }
  w = FindWindow(hwnd);
  if (!w) return any;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) any = DrawDirtyFrames(c) || any;
  return any;
}

bool FindMessage(const MessageFilter& f, UINT flags, MSG* out) {
  auto& st = WinState();
  auto& q = Posts();
  std::vector<QueuedMessage> dropped;
  bool found = false;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    found = TakeFromList(q.posted, f, flags, out, &dropped);
  }
  if (!found) found = TakeFromList(st.input, f, flags, out, &dropped);
  FreeDropped(dropped);
  if (found) return true;
  // The quit request comes whatever the filter, once nothing the filter takes is posted before it.
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.quit) {
      *out = MSG{};
      out->message = WM_QUIT;
      out->wParam = static_cast<WPARAM>(q.quitCode);
      if (flags & PM_REMOVE) q.quit = false;
      return true;
    }
  }
  if (f.Accepts(WM_PAINT)) {
    std::vector<HWND> tops = st.topLevels;
    for (HWND h : tops) DrawDirtyFrames(h);
    for (auto it = st.topLevels.rbegin(); it != st.topLevels.rend(); ++it) {
      if (HWND target = FindPaintTarget(*it, f)) {
        *out = MSG{};
        out->hwnd = target;
        out->message = WM_PAINT;
        return true;
      }
    }
  }
  if (f.Accepts(WM_TIMER)) {
    std::uint64_t now = Clock::Get().NowMs();
    TimerRecord* best = nullptr;
    for (auto& t : st.timers) {
      if (t.due > now || !PassesWindow(f, t.hwnd)) continue;
      if (!best || t.due < best->due || (t.due == best->due && t.order < best->order)) best = &t;
    }
    if (best) {
      *out = MSG{};
      out->hwnd = best->hwnd;
      out->message = WM_TIMER;
      out->wParam = best->id;
      if (flags & PM_REMOVE) best->due = now + best->period;
      return true;
    }
  }
  return false;
}

void Stamp(MSG* m) {
  m->time = GetTickCount();
  m->pt = WinState().mouse;
}

}  // namespace

bool TakeMessage(MSG* out, const MessageFilter& f, UINT flags) {
  ProcessCrossSends();
  PumpDesktop();
  if (!FindMessage(f, flags, out)) return false;
  Stamp(out);
  return true;
}

void AnswerPendingSends() {
  std::deque<std::shared_ptr<CrossSend>> left;
  {
    std::lock_guard<std::mutex> lock(gSendMutex);
    left.swap(gSends);
  }
  for (auto& s : left) s->result.set_value(0);
}

void SetWindowThread() { gWindowThread = std::this_thread::get_id(); }
bool OnWindowThread() { return std::this_thread::get_id() == gWindowThread; }

void SetWaitHook(WaitHook hook) { gWaitHook = std::move(hook); }
bool HasWaitHook() { return static_cast<bool>(gWaitHook); }

bool HasPendingMessage(const MessageFilter& f) {
  {
    std::lock_guard<std::mutex> lock(gSendMutex);
    if (!gSends.empty()) return true;
  }
  MSG m;
  return FindMessage(f, PM_NOREMOVE, &m);
}

bool HasPendingWork() {
  {
    std::lock_guard<std::mutex> lock(gSendMutex);
    if (!gSends.empty()) return true;
  }
  MessageFilter all;
  all.first = 0;
  all.last = WM_TIMER - 1;  // everything below WM_TIMER...
  MSG m;
  if (FindMessage(all, PM_NOREMOVE, &m)) return true;
  MessageFilter rest;
  rest.first = WM_TIMER + 1;
  rest.last = 0xFFFFFFFF;
  return FindMessage(rest, PM_NOREMOVE, &m);
}

bool NextTimerDue(const MessageFilter& f, std::uint64_t now, std::uint64_t* due) {
  bool any = false;
  for (auto& t : WinState().timers) {
    if (t.due <= now || !PassesWindow(f, t.hwnd)) continue;
    if (!any || t.due < *due) *due = t.due;
    any = true;
  }
  return any;
}

int LiveTimerCount() { return static_cast<int>(WinState().timers.size()); }

void SetScreenWake(ScreenWakeFn wake) { gScreenWake.store(wake, std::memory_order_release); }

void WakeWindowThread() {
  auto& q = Posts();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    ++q.serial;
  }
  q.wake.notify_all();
  if (ScreenWakeFn wake = gScreenWake.load(std::memory_order_acquire)) wake();
}

void PumpDesktop() {
  if (TakeEndSessionRequest()) {
    DesktopEvent end;
    end.kind = DesktopEvent::Kind::EndSession;
    DeliverDesktopEvent(end);
  }
  Screen* screen = GetScreen();
  if (!screen) return;
  std::vector<DesktopEvent> events;
  screen->PollEvents(events);
  for (auto& ev : events) DeliverDesktopEvent(ev);
  screen->Present(false);
}

void WaitPoint(const MessageFilter& filter, std::int64_t maxWaitMs) {
  auto& q = Posts();
  // Taken before the queue is looked at: a post that comes after the look but before the wait
  // below then ends the wait instead of being slept through.
  std::uint64_t serial;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    serial = q.serial;
  }
  PumpDesktop();
  if (ProcessCrossSends()) return;
  if (HasPendingMessage(filter)) return;
  // Nothing left to do before the wait: what is on the screen now is a finished picture.
  Screen* screen = GetScreen();
  if (screen) screen->Present(true);
  if (gWaitHook) {
    gWaitHook(filter);
    return;
  }
  Clock& clock = Clock::Get();
  std::uint64_t now = clock.NowMs();
  std::uint64_t due = 0;
  bool haveTimer = NextTimerDue(filter, now, &due);
  if (clock.IsVirtual() && haveTimer) {
    clock.SetVirtualNow(due);
    return;
  }
  std::unique_lock<std::mutex> lock(q.mutex);
  auto woken = [&] { return q.serial != serial; };
  if (clock.IsVirtual()) {
    if (!q.wake.wait_for(lock, std::chrono::seconds(kStallSeconds), woken)) {
      std::fprintf(stderr, "mossgrove: a wait on the virtual clock has nothing that could end it\n");
      std::abort();
    }
    return;
  }
  // No timed poll: the wait lasts until the next due timer, the next frame when changes are held
  // back, the caller's bound, or for ever, and any post or desktop event ends it sooner.
  std::int64_t wait = haveTimer ? static_cast<std::int64_t>(due - now) : -1;
  auto bound = [&wait](std::int64_t ms) {
    if (ms >= 0) wait = wait < 0 ? ms : std::min(wait, ms);
  };
  bound(maxWaitMs);
  if (screen) bound(screen->MsUntilFrame());
  if (screen && screen->WaitsForEvents()) {
    if (woken()) return;
    lock.unlock();
    screen->WaitForEvents(wait);
    return;
  }
  if (wait < 0)
    q.wake.wait(lock, woken);
  else
    q.wake.wait_for(lock, std::chrono::milliseconds(wait), woken);
}

QueuedMessage QueuedMessage::Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, FreeBlockFn freeBlock) {
  QueuedMessage m;
  m.msg.hwnd = hwnd;
  m.msg.message = message;
  m.msg.wParam = wParam;
  m.msg.lParam = lParam;
  m.msg.time = GetTickCount();
  m.freeBlock = freeBlock;
  return m;
}

BOOL PostMessageWithBlock(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, FreeBlockFn freeBlock) {
  auto& q = Posts();
  QueuedMessage m = QueuedMessage::Make(hwnd, msg, wParam, lParam, freeBlock);
  {
    std::unique_lock<std::mutex> lock(q.mutex);
    // A window that is gone takes nothing: the post fails, and the block goes at once.
    if (hwnd && !q.live.count(hwnd)) {
      lock.unlock();
      if (freeBlock) freeBlock(lParam);
      return FALSE;
    }
    q.posted.push_back(m);
  }
  WakeWindowThread();
  return TRUE;
}

bool RunModalLoop(const std::function<bool()>& done) {
  while (!done()) {
    MSG m;
    BOOL r = GetMessage(&m, 0, 0, 0);
    if (r == 0) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return false;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return true;
}

void ReportUnhandledException(const char* what) {
  auto& handler = WinState().unhandledException;
  if (handler)
    handler(what);
  else
    std::fprintf(stderr, "mossgrove: Unhandled Exception: %s\n", what);
}

void SetUnhandledExceptionHandler(std::function<void(const char*)> handler) {
  WinState().unhandledException = std::move(handler);
}

}  // namespace platform

using namespace platform;

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostMessageWithBlock(hwnd, msg, wParam, lParam, nullptr);
}

void PostQuitMessage(int exitCode) {
  auto& q = Posts();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    q.quit = true;
    q.quitCode = exitCode;
  }
  WakeWindowThread();
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!OnWindowThread()) {
    auto s = std::make_shared<CrossSend>();
    s->msg.hwnd = hwnd;
    s->msg.message = msg;
    s->msg.wParam = wParam;
    s->msg.lParam = lParam;
    auto result = s->result.get_future();
    {
      std::lock_guard<std::mutex> lock(gSendMutex);
      gSends.push_back(s);
    }
    WakeWindowThread();
    return result.get();
  }
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return 0;
  if (TWindow* obj = w->object) return obj->ReceiveMessage(msg, wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
  if (!msg) return FALSE;
  MessageFilter f{hwnd, first, last};
  ProcessCrossSends();
  PumpDesktop();
  if (FindMessage(f, flags, msg)) {
    Stamp(msg);
    return TRUE;
  }
  // Nothing the filter accepts: this is a wait point, but a short one, so that a loop that polls
  // and then works goes on at once when a timer falls due and at least once a frame.
  WaitPoint(f, kFrameMs);
  ProcessCrossSends();
  if (FindMessage(f, flags, msg)) {
    Stamp(msg);
    return TRUE;
  }
  return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  if (!msg) return -1;
  MessageFilter f{hwnd, first, last};
  for (;;) {
    ProcessCrossSends();
    PumpDesktop();
    if (FindMessage(f, PM_REMOVE, msg)) {
      Stamp(msg);
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    WaitPoint(f);
  }
}

BOOL TranslateMessage(const MSG*) { return FALSE; }  // WM_CHAR comes with the key from the desktop

DWORD GetMessageTime() { return WinState().messageTime; }

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || !msg->hwnd || !IsWindow(msg->hwnd)) return 0;
  WinState().messageTime = msg->time;
  HWND hwnd = msg->hwnd;
  if (msg->message == WM_PAINT) FindWindow(hwnd)->paintBegun = false;
  LRESULT r = 0;
  try {
    r = SendMessage(hwnd, msg->message, msg->wParam, msg->lParam);
  } catch (const std::exception& e) {
    ReportUnhandledException(e.what());
  } catch (...) {
    ReportUnhandledException("unknown exception");
  }
  if (msg->message == WM_PAINT) {
    // A handler that never began a paint must not be asked again and again.
    WindowRecord* w = FindWindow(hwnd);
    if (w && !w->paintBegun) w->update.Clear(), w->erase = false;
  }
  return r;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, void* proc) {
  // Timers come as WM_TIMER to their window; a timer procedure would never be called.
  if (proc) {
    platform::Unsupported("SetTimer timer procedure", static_cast<long long>(reinterpret_cast<std::uintptr_t>(proc)));
    return 0;
  }
  if (!IsWindow(hwnd)) return 0;
  auto& st = WinState();
  if (elapse < 10) elapse = 10;
  std::uint64_t now = Clock::Get().NowMs();
  for (auto& t : st.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.period = elapse;
      t.due = now + elapse;
      t.order = ++st.timerOrder;
      return id;
    }
  }
  st.timers.push_back(TimerRecord{hwnd, id, elapse, now + elapse, ++st.timerOrder});
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = WinState().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const TimerRecord& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}
