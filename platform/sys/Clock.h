#pragma once
// Where the program's time comes from. Play reads the monotonic clock; tests switch to a virtual clock
// that stands still until the test moves it, so timers and waits pass in microseconds and every run is
// the same. Only `time` reads the wall clock.

#include <atomic>
#include <cstdint>

#include "platform/sys/Types.h"

namespace platform {

class Clock {
 public:
  // The one clock of the process.
  static Clock& Get();

  // Milliseconds since the clock was made (or since the virtual clock was reset).
  std::uint64_t NowMs() const;

  bool IsVirtual() const { return virtual_.load(std::memory_order_acquire); }
  // A virtual clock that starts at `startMs` and moves only through Advance/SetVirtualNow.
  void UseVirtual(std::uint64_t startMs = 0);
  void UseReal();

  // Virtual clock only: time passes. Moving backwards is refused (returns false).
  bool Advance(std::uint64_t ms);
  bool SetVirtualNow(std::uint64_t ms);

 private:
  Clock();
  std::atomic<bool> virtual_{false};
  std::atomic<std::uint64_t> virtualNow_{0};
  std::int64_t realStartNs_ = 0;
};

}  // namespace platform

// Milliseconds since start, from the clock (wraps after 49 days as the game expects of a DWORD).
DWORD GetTickCount();
