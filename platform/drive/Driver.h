#pragma once
// The in-process test driver. The program runs on its own window thread; the test talks to it from
// the driver thread, and the two take turns: each call is carried out by the window thread at its next
// wait point, in whichever loop is innermost, and returns when the window thread is at a wait point
// again. So a click that opens a modal box returns with the box open. Time is the virtual clock's,
// and it moves only when the driver says so.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sys/Types.h"
#include "platform/win/WindowSystem.h"

namespace platform {

class Driver {
 public:
  Driver();
  ~Driver();  // ends a program that still runs: its windows are destroyed and the quit request posted
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Runs `program` on a new window thread; returns once it waits for the first time (or ends).
  void Start(std::function<int()> program);
  bool Finished();
  int ExitCode();
  // Posts the quit request and lets the program end; true when it did. A program that uses the test
  // body's locals must be ended this way inside the body.
  bool Quit(int exitCode = 0);

  // Runs f on the window thread at its wait point; returns at the next wait point.
  void Call(const std::function<void()>& f);
  template <class F>
  auto Get(F f) -> decltype(f()) {
    decltype(f()) r{};
    Call([&] { r = f(); });
    return r;
  }
  // Lets the window thread run what is due now; no time passes.
  void Settle() { Call([] {}); }

  // Time.
  void Advance(std::uint64_t ms);  // timers due on the way fire in turn
  // Before each move of the clock (to a due timer or an advance's end), while `hold` (asked on the
  // driver thread) says so, the window thread runs what arrives but no time passes, for at most holdMs
  // of real time: a copy whose frame is on its way to the other copy must not time out before the
  // answer can come.
  static void SetClockGate(std::function<bool()> hold, int holdMs = 2000);
  // Until no sent, posted or paint message is pending; timers that fall due meanwhile fire.
  // Periodic timers alone do not keep it going. False when it was still busy after maxMs.
  bool RunUntilIdle(std::uint64_t maxMs = 10 * 60 * 1000);
  // Until the condition (checked on the window thread) holds, moving to each next due timer in turn
  // (the clock gate holds each move as it holds Advance); false when maxMs of virtual time passed first.
  bool RunUntil(const std::function<bool()>& condition, std::uint64_t maxMs = 10 * 60 * 1000);
  std::uint64_t Now();

  // Finding windows; 0 when there is none. A null class name or caption matches any.
  HWND FindWindow(const char* className, const char* caption);
  HWND FindChild(HWND parent, int id);
  HWND FindByText(const char* text, HWND within = 0);  // any window, at any depth
  std::string Text(HWND hwnd);
  RECT Rect(HWND hwnd);        // on the screen
  RECT ClientRect(HWND hwnd);  // on the screen
  bool IsVisible(HWND hwnd);
  bool IsEnabled(HWND hwnd);
  bool Exists(HWND hwnd);
  HWND Focus();
  HWND Active();

  // Input, in screen coordinates, or on a window (client coordinates; its centre by default).
  void MouseMove(POINT screen);
  void Click(POINT screen, int button = 0);
  void DoubleClick(POINT screen);
  void Press(POINT screen, int button = 0);
  void Release(POINT screen, int button = 0);
  void Drag(POINT from, POINT to);
  void ClickWindow(HWND hwnd);
  void ClickWindow(HWND hwnd, POINT client);
  void DoubleClickWindow(HWND hwnd, POINT client);
  void Key(UINT vk, UINT keyState = 0);  // down and up, with WM_CHAR where the key types one
  void Type(const std::string& utf8);
  void CloseDesktopWindow();  // the desktop's close button on the screen window

  // Screenshots as PNG files.
  bool Screenshot(const std::string& path);
  bool Screenshot(HWND hwnd, const std::string& path);

 private:
  // Where the clock would move: waits while the clock gate holds (at most its real-time limit).
  void HoldClock();
  void OnWait(const MessageFilter& filter);
  void Deliver(const DesktopEvent& ev);
  std::mutex mutex_;
  std::condition_variable cv_;
  std::function<void()> pending_;
  std::uint64_t waits_ = 0;
  std::uint64_t tickets_ = 0;        // calls handed over
  std::uint64_t pendingTicket_ = 0;  // the call waiting to be taken
  std::uint64_t runningTicket_ = 0;  // the call the window thread took last
  std::uint64_t doneTicket_ = 0;     // the last call after which the window thread waited again
  bool started_ = false;
  bool finished_ = false;
  int exitCode_ = 0;
  std::thread thread_;
};

}  // namespace platform
