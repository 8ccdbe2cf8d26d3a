/*
 * Keeps one process-wide generator state and serves it both to platform callers and to the C
 * functions rand and srand. A pinned flag stands between the seeding functions and that state.
 */
#include "platform/sys/Rand.h"

#include <atomic>
#include <cstdint>

namespace platform {

namespace {

std::atomic<std::uint32_t> gNext{1};
std::atomic<bool> gPinned{false};

constexpr std::uint32_t Step(std::uint32_t next) { return next * 1103515245u + 12345u; }

}  // namespace

int Rand() {
  std::uint32_t cur = gNext.load(std::memory_order_relaxed);
  // A failed exchange reloads cur with the state another thread left, so next is worked out again
  // from it. From state 1 the next state is 1103527590, which gives 16838.
  std::uint32_t next = Step(cur);
  while (!gNext.compare_exchange_weak(cur, next, std::memory_order_relaxed)) next = Step(cur);
  return static_cast<int>((next >> 16) & 0x7FFF);
}

void SeedRand(unsigned seed) {
  if (gPinned.load(std::memory_order_relaxed)) return;
  gNext.store(seed, std::memory_order_relaxed);
}

void PinSeed(std::optional<unsigned> seed) {
  // The pin comes off first, or SeedRand would ignore the new seed while an older one was pinned.
  gPinned.store(false, std::memory_order_relaxed);
  if (!seed) return;
  SeedRand(*seed);
  gPinned.store(true, std::memory_order_relaxed);
}

}  // namespace platform

// The game's `rand` and `srand` (see Rand.h for why these replace the C library's).
extern "C" int rand() noexcept { return platform::Rand(); }
extern "C" void srand(unsigned seed) noexcept { platform::SeedRand(seed); }
