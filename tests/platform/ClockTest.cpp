// The clock: the virtual one stands still until moved, never goes back, and GetTickCount reads it.

#include <gtest/gtest.h>

#include "platform/sys/Clock.h"

namespace {

using platform::Clock;

class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override { Clock::Get().UseReal(); }
};

TEST_F(ClockTest, VirtualClockMovesOnlyWhenTold) {
  Clock& c = Clock::Get();
  c.UseVirtual(1000);
  EXPECT_TRUE(c.IsVirtual());
  EXPECT_EQ(c.NowMs(), 1000u);
  EXPECT_EQ(GetTickCount(), 1000u);
  EXPECT_TRUE(c.Advance(250));
  EXPECT_EQ(c.NowMs(), 1250u);
  EXPECT_TRUE(c.SetVirtualNow(1250)) << "standing still is allowed";
  EXPECT_FALSE(c.SetVirtualNow(1249)) << "time never goes back";
  EXPECT_EQ(c.NowMs(), 1250u);
  // GetTickCount wraps as a DWORD does after 49.7 days.
  EXPECT_TRUE(c.SetVirtualNow(0x100000000ull + 5));
  EXPECT_EQ(GetTickCount(), 5u);
}

TEST_F(ClockTest, RealClockRunsAndRefusesVirtualMoves) {
  Clock& c = Clock::Get();
  c.UseReal();
  EXPECT_FALSE(c.IsVirtual());
  EXPECT_FALSE(c.Advance(10));
  EXPECT_FALSE(c.SetVirtualNow(0));
  std::uint64_t a = c.NowMs(), b = c.NowMs();
  EXPECT_LE(a, b);
}

}  // namespace
