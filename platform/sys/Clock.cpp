/*
 * Gives the time in milliseconds from the steady clock or from a counter that callers move by
 * hand. A flag picks the source at each reading, and GetTickCount reads through the same clock.
 */
#include "platform/sys/Clock.h"

#include <chrono>

namespace platform {

namespace {
std::int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

Clock::Clock() : realStartNs_(MonotonicNs()) {}

Clock& Clock::Get() {
  static Clock clock;
  return clock;
}

std::uint64_t Clock::NowMs() const {
  if (IsVirtual()) return virtualNow_.load(std::memory_order_acquire);
  // Rounds down, so 1999999 ns is 1 ms.
  return static_cast<std::uint64_t>((MonotonicNs() - realStartNs_) / 1000000);
}

void Clock::UseVirtual(std::uint64_t startMs) {
  // The time is stored before the flag, so a thread that sees the flag set also sees startMs.
  virtualNow_.store(startMs, std::memory_order_release);
  virtual_.store(true, std::memory_order_release);
}

void Clock::UseReal() { virtual_.store(false, std::memory_order_release); }

bool Clock::Advance(std::uint64_t ms) {
  if (!IsVirtual()) return false;
  virtualNow_.fetch_add(ms, std::memory_order_acq_rel);
  return true;
}

bool Clock::SetVirtualNow(std::uint64_t ms) {
  if (!IsVirtual()) return false;
  std::uint64_t now = virtualNow_.load(std::memory_order_acquire);
  // Setting the current time again is accepted.
  if (ms < now) return false;
  virtualNow_.store(ms, std::memory_order_release);
  return true;
}

}  // namespace platform

// Keeps the low 32 bits: 4294967301 ms reads as 5.
DWORD GetTickCount() { return static_cast<DWORD>(platform::Clock::Get().NowMs()); }
