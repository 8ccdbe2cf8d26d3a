/*
 * Checks that the random numbers are the same on every machine for a given seed, and that all the
 * names for the generator share one state in the process.
 */
#include "platform/sys/Rand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

std::vector<int> Draw(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(rand());
  return v;
}

// The C standard's example generator; these are its first numbers for seed 1 on every machine.
const std::vector<int> kSeed1 = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419};

// This needs a process in which nothing has yet seeded or drawn, so it must run ahead of the tests
// below.
TEST(Rand, BeforeAnySrandIsSeedOne) { EXPECT_EQ(Draw(8), kSeed1); }

TEST(Rand, SameSeedSameSequenceThroughEveryName) {
  srand(1);
  EXPECT_EQ(Draw(8), kSeed1);
  std::srand(1);
  std::vector<int> v;
  for (int i = 0; i < 8; ++i) v.push_back(std::rand());
  EXPECT_EQ(v, kSeed1);
  platform::SeedRand(1);
  EXPECT_EQ(platform::Rand(), kSeed1[0]);
}

TEST(Rand, StaysWithinRandMaxAndCoversTheDie) {
  srand(12345);
  int faces[6] = {};
  int highest = 0;
  for (int i = 0; i < 60000; ++i) {
    const int r = rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, platform::kRandMax);
    highest = std::max(highest, r);
    ++faces[r % 6];
  }
  EXPECT_GT(highest, 32700);
  // 60000 draws over six faces average 10000 each. The seed is fixed, so the outcome does not vary
  // between runs.
  for (int f : faces) EXPECT_NEAR(f, 10000, 500);
}

TEST(Rand, PinnedSeedOutlastsTheGamesOwnSeeding) {
  platform::PinSeed(1);
  srand(static_cast<unsigned>(time(nullptr)));  // what the game does at start-up
  EXPECT_EQ(Draw(8), kSeed1);
  // The pin belongs to the process: left in place, it would override the seeds of later tests too.
  platform::PinSeed(std::nullopt);
  srand(2);
  EXPECT_NE(rand(), kSeed1[0]);
}

}  // namespace
