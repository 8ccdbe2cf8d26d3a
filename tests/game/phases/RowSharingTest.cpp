// A side's second list lies in the other side's row of a hex's unit ids, so a unit may not enter a
// hex whose row the other side's overstacked units hold. Every way a unit enters in these phases asks
// first and refuses, so no unit is ever left in no list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/SetupFile.h"
#include "phases/DeployMsgs.h"
#include "phases/HQActMsgs.h"
#include "phases/ProdChecks.h"
#include "phases/ProdMsgs.h"
#include "tests/model/support/RulesMap.h"

using namespace mgtest;

namespace {

class RowSharing : public testing::Test {
 protected:
  // (10,10) holds a Soviet HQ in the Soviet second list, which takes the German row of ids.
  void SetUp() override {
    BuildOpenMap();
    SetControlAll(SideGerman);
    TUnitRec& s = MakeUnit(SideSoviet, 70, UnitHQ, 1);
    s.Overstacked = 1;
    ASSERT_TRUE(AUHex(&s, shared));
    for (int i = 1; i <= 3; ++i) MakeUnit(SideGerman, i, UnitInfantry, 2).Status = StatusOnMap;
    MakeUnit(SideGerman, 4, UnitInfantry, 2).Status = StatusEliminated;
    TUnitRec& due = MakeUnit(SideGerman, 5, UnitInfantry, 2);
    due.Arrival = CurDate;
    hq = &PlaceUnit(SideGerman, 71, UnitHQ, 2, H(10, 9));
    hq->Status = StatusOnMap;
  }
  const THexPos shared = H(10, 10);
  TUnitRec* hq = nullptr;
  RecordingHost host;
};

TEST_F(RowSharing, EveryEntryIsRefused) {
  const std::uint8_t c = 10, r = 10;
  TUnitPlacedMsg placed;
  const std::uint8_t m20[4] = {1, c, r, 2};
  EXPECT_NE(DecodeUnitPlaced(SideGerman, m20, 4, &placed), nullptr) << "message 20";

  TPackedSetup setup;
  setup.Units[2] = {c, r, 2};
  std::uint8_t m22[240];
  EncodeTo(setup, m22);
  TPackedSetup out;
  EXPECT_NE(DecodePackedSetup(SideGerman, m22, 240, &out), nullptr) << "message 22";

  THQActivatedMsg act;
  const std::uint8_t m25[6] = {71, 1, 0, c, r, 0};
  EXPECT_NE(DecodeHQActivated(SideGerman, m25, 6, &act), nullptr) << "message 25";

  TProdMsg prod;
  const std::uint8_t m41[4] = {4, c, r, 0}, m42[4] = {5, c, r, 0};
  EXPECT_NE(DecodeProdMsg(MsgCadreBuilt, SideGerman, m41, 4, &prod), nullptr) << "message 41";
  EXPECT_NE(DecodeProdMsg(MsgReinforcement, SideGerman, m42, 4, &prod), nullptr) << "message 42";

  TEntryCaps caps = {};
  caps[c][r] = 2;
  EXPECT_EQ(std::string(EntryHexCheck(caps, &Units[SideGerman][4], shared)), "Stacking exceeded") << "entry";
  EXPECT_EQ(host.Count("FatalError"), 0);
  EXPECT_EQ(HexStacks[c][r].Count[SideGerman], 0);
}

TEST_F(RowSharing, AFreeHexIsTaken) {
  TUnitPlacedMsg placed;
  const std::uint8_t m20[4] = {1, 10, 11, 2};
  EXPECT_EQ(DecodeUnitPlaced(SideGerman, m20, 4, &placed), nullptr);
  THQActivatedMsg act;
  const std::uint8_t m25[6] = {71, 1, 0, 11, 9, 0};
  EXPECT_EQ(DecodeHQActivated(SideGerman, m25, 6, &act), nullptr);
}

}  // namespace
