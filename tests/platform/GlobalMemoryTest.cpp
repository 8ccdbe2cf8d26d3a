/*
 * Exercises the handle-based global memory calls from allocation through lock and unlock to free,
 * and checks that a dead or empty handle gets a failure value back instead of memory. A block has
 * to be locked to obtain its pointer, and the locks are counted. Checks on the number of live
 * blocks compare it with a count taken earlier in the same test, so blocks held elsewhere in the
 * process do not upset them.
 */
#include "platform/sys/GlobalMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(GlobalMemory, ZeroedBlockLocksToItsBytes) {
  HGLOBAL h = GlobalAlloc(GHND, 43848);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GlobalSize(h), 43848u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(std::all_of(p, p + 43848, [](unsigned char b) { return b == 0; }));
  std::memset(p, 0xAB, 43848);
  EXPECT_EQ(GlobalLock(h), p);  // the same memory every time
  // Two locks are held here. The first unlock leaves one and returns true; the second leaves none,
  // and false then reports an unlocked block, not an error.
  EXPECT_TRUE(GlobalUnlock(h));   // still locked once
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));  // unlocking an unlocked block does nothing more
  EXPECT_EQ(GlobalFree(h), 0u);
}

TEST(GlobalMemory, StaleAndDoubleFreeAreCaught) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_NE(h, 0u);
  const auto live = platform::LiveGlobalBlocks();
  ASSERT_EQ(GlobalFree(h), 0u);
  EXPECT_EQ(platform::LiveGlobalBlocks(), live - 1);
  EXPECT_EQ(GlobalFree(h), h);  // the handle back: nothing was freed
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFree(0), 0u + 0);  // 0 names no block either
  // A new block never takes the freed handle, so the stale one stays stale.
  HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE, 16);
  EXPECT_NE(next, h);
  EXPECT_EQ(GlobalLock(h), nullptr);
  GlobalFree(next);
}

TEST(GlobalMemory, EmptyBlockAndBlockTooLarge) {
  HGLOBAL h = GlobalAlloc(GHND, 0);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GlobalSize(h), 0u);
  // A block of no bytes has a valid handle but no memory, so a null pointer from the lock does not
  // prove that the handle is dead.
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFree(h), 0u);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, platform::kMaxGlobalBlock + 1), 0u);
}

TEST(GlobalMemory, ThreadsAllocateAndFreeTogether) {
  const auto live = platform::LiveGlobalBlocks();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) {
        HGLOBAL h = GlobalAlloc(GHND, 64);
        auto* p = static_cast<char*>(GlobalLock(h));
        if (!p) ADD_FAILURE();
        std::memset(p, t, 64);
        GlobalUnlock(h);
        if (GlobalFree(h) != 0) ADD_FAILURE();
      }
    });
  for (auto& t : threads) t.join();
  // The 2000 blocks of the four threads are all freed by now, so an update lost between threads
  // would show as a difference here.
  EXPECT_EQ(platform::LiveGlobalBlocks(), live);
}

}  // namespace
