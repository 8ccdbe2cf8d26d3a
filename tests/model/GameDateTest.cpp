/*
 * Checks the half-month calendar: its text form, the step to the next half, the comparison, and
 * the turn step that derives the season. Months count from 0 and halves are 1 or 2, so {1941, 5,
 * 2} is the second half of June. The turn test writes CurDate and TurnNumber, calls
 * AdvanceTurnDate and reads the results back from the same globals.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/GameDate.h"
#include "model/Weather.h"
#include "tests/model/support/ModelFixture.h"

namespace {

using mgtest::ModelTest;
using GameDateTest = ModelTest;

std::string Text(TGameDate d) {
  char buf[25];
  FormatGameDate(buf, &d);
  return buf;
}

TEST_F(GameDateTest, Format) {
  EXPECT_EQ(Text({1941, 5, 2}), "Jun II 1941");
  EXPECT_EQ(Text({1941, 10, 1}), "Nov I 1941");
  EXPECT_EQ(Text({1944, 0, 1}), "Jan I 1944");
  // A damaged month shows as such instead of reading past the names.
  EXPECT_EQ(Text({1944, 12, 1}), "??? I 1944");
  // Five bytes hold four characters and the terminator, so "Jun II 1941" is cut to "Jun ".
  char tiny[5];
  TGameDate d{1941, 5, 2};
  FormatGameDate(tiny, &d);
  EXPECT_STREQ(tiny, "Jun ");
}

TEST_F(GameDateTest, AdvanceHalfMonth) {
  struct Case {
    TGameDate From, To;
  } cases[] = {
      {{1941, 5, 1}, {1941, 5, 2}},
      {{1941, 5, 2}, {1941, 6, 1}},
      {{1941, 11, 2}, {1942, 0, 1}},
  };
  for (auto c : cases) {
    AdvanceHalfMonth(&c.From);
    EXPECT_EQ(c.From, c.To);
  }
}

TEST_F(GameDateTest, TurnDateSetsSeasonAndSeasonYear) {
  // January 1942 still belongs to the winter that began in December 1941, so its SeasonYear stays
  // 1941. November counts as summer.
  struct Case {
    TGameDate From;
    TGameDate To;
    std::uint32_t Season;
    std::int16_t SeasonYear;
  } cases[] = {
      {{1942, MonthMay, 2}, {1942, MonthJun, 1}, SeasonSummer, 1942},
      {{1941, MonthNov, 2}, {1941, MonthDec, 1}, SeasonWinter, 1941},
      {{1941, MonthDec, 2}, {1942, MonthJan, 1}, SeasonWinter, 1941},
      {{1943, MonthOct, 2}, {1943, MonthNov, 1}, SeasonSummer, 1943},
  };
  for (const Case& c : cases) {
    CurDate = c.From;
    TurnNumber = 3;
    AdvanceTurnDate();
    EXPECT_EQ(CurDate, c.To);
    EXPECT_EQ(Season, c.Season) << Text(c.To);
    EXPECT_EQ(SeasonYear, c.SeasonYear) << Text(c.To);
    EXPECT_EQ(TurnNumber, 4);
  }
}

// The half is ignored, so the second half of June is "not later" than the first.
TEST_F(GameDateTest, DateLEComparesYearAndMonthOnly) {
  EXPECT_TRUE(DateLE({1941, 5, 2}, {1941, 5, 1}));
  EXPECT_TRUE(DateLE({1941, 4, 2}, {1941, 5, 1}));
  EXPECT_FALSE(DateLE({1941, 6, 1}, {1941, 5, 2}));
  EXPECT_TRUE(DateLE({1941, 11, 2}, {1942, 0, 1}));
  EXPECT_FALSE(DateLE({1942, 0, 1}, {1941, 11, 2}));
}

}  // namespace
