// The digest that two copies compare: shared fields move it, local ones do not, and the dump names the
// record and field that differ.
#include "model/StateDigest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/ModelState.h"

namespace {

// One row of the table: apply changes a single field, moves tells whether the digest has to
// follow, and section names the part of the dump to compare.
struct Change {
  const char* what;
  const char* section;
  std::function<void()> apply;
  bool moves;
  const char* line;  // the start of the dump line that differs
};

class Digest : public testing::TestWithParam<Change> {};

TEST_P(Digest, FollowsTheSharedFieldsOnly) {
  const Change& c = GetParam();
  ResetModelState();
  std::vector<std::string> before, after;
  ASSERT_TRUE(DumpStateSection(c.section, &before));
  // Taken from the freshly reset model, so a different digest later can only come from apply.
  const std::string digestBefore = FormatStateDigest();
  c.apply();
  ASSERT_TRUE(DumpStateSection(c.section, &after));
  EXPECT_EQ(FormatStateDigest() != digestBefore, c.moves);
  // The lines are paired by index below, which works only while a changed value leaves their
  // number the same.
  ASSERT_EQ(before.size(), after.size());
  std::string differs;
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) {
      differs = after[i];
      break;
    }
  // Only the start is compared, so a row may leave off the tail of a long field: the text for
  // PortUses stops before the entry that changed.
  EXPECT_EQ(differs.substr(0, std::string(c.line).size()), c.line);
}

// Values are dumped low byte first: Steps = 3 reads 0300, and Weather = 2, four bytes wide, reads
// 02000000. The first string of a row becomes the test's name, so it has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Digest,
    testing::Values(Change{"UnitSteps", "units", [] { Units[1][5].Steps = 3; }, true, "1,5 Steps 0300"},
                    Change{"UnitRevealed", "units", [] { Units[1][5].Revealed = 1; }, false, ""},
                    Change{"UnitMovePoints", "units", [] { Units[0][2].MovePoints = 9; }, false, ""},
                    Change{"UnitInCommand", "units", [] { Units[0][2].InCommand = 1; }, false, ""},
                    Change{"UnitRailMoves", "units", [] { Units[0][2].RailMoves = 1; }, false, ""},
                    Change{"HexControl", "hexes", [] { HexArray[3][4].Control = 1; }, true, "3,4 Control 0100"},
                    Change{"Stack", "stacks", [] { HexStacks[28][26].Count[1] = 1; }, true, "28,26 Count 00000100"},
                    Change{"SupremeCmds", "sides", [] { SideInfo[0].SupremeCmds = 2; }, true, "0 SupremeCmds 0200"},
                    Change{"PortUses", "sides", [] { gModel.PortUses[3] = 1; }, true, "- PortUses 000000000000"},
                    Change{"Weather", "date", [] { gModel.Weather = 2; }, true, "- Weather 02000000"},
                    Change{"Step", "step", [] { gModel.GameStep = 7; }, true, "- GameStep 0700"},
                    Change{"DieTally", "step", [] { gModel.DieTally[3] = 5; }, false, ""},
                    Change{"LocalSide", "step", [] { gModel.LocalSide = 0; }, false, ""}),
    [](const testing::TestParamInfo<Change>& i) { return std::string(i.param.what); });

TEST(Digest, UnknownSectionIsRefused) {
  std::vector<std::string> lines;
  // Weather is a field in the date section, not a section of its own.
  EXPECT_FALSE(DumpStateSection("weather", &lines));
  EXPECT_EQ(StateDigest().size(), StateSections().size());
}

}  // namespace
