// The unit blocks, pixel by pixel where the layout is fixed: background, type bar, pips, marks.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "display/UnitImages.h"
#include "model/ModelState.h"
#include "phases/Deployment.h"
#include "tests/support/PlatformFixture.h"

namespace {

constexpr COLORREF Orange = 0x0080FF, LightGrey = 0xC0C0C0, Grey = 0x808080, White = 0xFFFFFF, Red = 0x0000FF,
                   Green = 0x008000, Yellow = 0x00FFFF, Black = 0;

class UnitImages : public mgtest::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    ResetModelState();
    sheet = std::make_unique<TBitmap>(TScreenDC().GetHDC(), 40, 40);
    dc = std::make_unique<TMemoryDC>(TScreenDC().GetHDC());
    dc->SelectObject(*sheet);
  }
  void TearDown() override {
    dc.reset();
    sheet.reset();
    PlatformFixture::TearDown();
  }
  COLORREF At(int x, int y) { return dc->GetPixel(x, y); }
  TUnitRec Unit(int side, std::uint16_t type, int steps) {
    TUnitRec u;
    u.Side = static_cast<std::uint16_t>(side);
    u.Uid = 1;
    u.Type = type;
    u.Steps = static_cast<std::int16_t>(steps);
    u.MaxSteps = 4;
    u.Revealed = 1;
    u.Supplied = 1;
    u.MovePoints = 3;
    return u;
  }
  std::unique_ptr<TBitmap> sheet;
  std::unique_ptr<TMemoryDC> dc;
};

TEST_F(UnitImages, SheetPlaces) {
  struct Case {
    int side, unit, x, y;
  };
  InitUnitImages();
  for (const Case& c : {Case{0, 20, 0, 19}, Case{0, 19, 266, 0}, Case{1, 79, 266, 133}, Case{0, 1, 14, 0}}) {
    EXPECT_EQ(Units[c.side][c.unit].SheetX, c.x) << c.unit;
    EXPECT_EQ(Units[c.side][c.unit].SheetY, c.y) << c.unit;
  }
  FreeUnitImages();
}

TEST_F(UnitImages, HiddenBlocksShowOnlyTheSideColour) {
  TUnitRec elite = Unit(1, UnitInfantry, 3);
  elite.Flags = UnitFlagElite;
  elite.Revealed = 0;
  MakeUnit(&elite, 0, 0, *dc);
  EXPECT_EQ(At(5, 12), LightGrey);  // hidden elite: the light grey, not the darker one
  EXPECT_EQ(At(0, 0), Black);       // outline
  elite.Revealed = 1;
  MakeUnit(&elite, 20, 0, *dc);
  EXPECT_EQ(At(25, 17), Grey);
  TUnitRec soviet = Unit(0, UnitArmor, 2);
  soviet.Revealed = 0;
  MakeUnit(&soviet, 0, 20, *dc);
  EXPECT_EQ(At(5, 23), Orange);  // no type bar on a hidden block
}

TEST_F(UnitImages, BarsAndPips) {
  TUnitRec mech = Unit(1, UnitMech, 4);
  MakeUnit(&mech, 0, 0, *dc);
  EXPECT_EQ(At(3, 3), Yellow);  // the bar's left half
  EXPECT_EQ(At(9, 3), Green);   // and its right half
  for (auto [x, y] : {std::pair{4, 10}, {8, 10}, {4, 14}, {8, 14}}) EXPECT_EQ(At(x, y), Black) << x << "," << y;
  EXPECT_EQ(At(6, 10), LightGrey);  // 4 steps: A, C, D and E, not B
  TUnitRec spent = Unit(0, UnitInfantry, 1);
  spent.MovePoints = 0;
  spent.InCommand = 1;
  MakeUnit(&spent, 20, 0, *dc);
  EXPECT_EQ(At(26, 10), White);  // no move points: white pips whatever the command
  TUnitRec none = Unit(0, UnitInfantry, 5);
  MakeUnit(&none, 0, 20, *dc);
  for (int x = 1; x < 13; ++x) EXPECT_EQ(At(x, 30), Orange) << x;  // more than 4 steps: no pips
  TUnitRec hq = Unit(1, UnitHQ, 2);
  hq.HQActive = 1;
  hq.HQBlitz = 1;
  hq.Flags = UnitFlagSupreme;
  hq.Supplied = 0;
  hq.InCommand = 1;
  MakeUnit(&hq, 20, 20, *dc);
  EXPECT_EQ(At(22, 24), Red);    // active: red bar on the left
  EXPECT_EQ(At(31, 24), White);  // blitzing: white on the right
  EXPECT_EQ(At(26, 22), Black);  // supreme: the two short lines
  EXPECT_EQ(At(23, 23), Black);  // unsupplied: the line at x + 3
  EXPECT_EQ(At(24, 32), Red);    // HQ bars at x + 4 and x + 8, in command
  EXPECT_EQ(At(28, 32), Red);
  EXPECT_EQ(At(26, 32), LightGrey);
}

}  // namespace
