// Taking a move back on a small board, on the copy that replayed it and on the mover's: the state as
// it was to the byte (Revealed aside), into and out of battles and exit boxes; a start hex that
// cannot take the unit back refuses and changes nothing.

#include "phases/MoveTakeBack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "model/ExitZones.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/PathSearch.h"
#include "model/UnitMove.h"
#include "phases/MVPhase.h"
#include "phases/MoveChecks.h"
#include "tests/game/phases/support/StateBytes.h"
#include "tests/model/support/RulesMap.h"

using namespace mgtest;

namespace {

std::vector<std::uint8_t> Snapshot() {
  return StateBytes();
}

class TakeBack : public testing::Test {
 protected:
  void SetUp() override {
    BuildOpenMap();
    SetControlAll(SideGerman);
    MarkExitBoxes();
    for (int z = 1; z <= ExitZoneCount; ++z) ExitZones[z].Holder = ExitZones[z].Owner;
    PhasingSide = SideGerman;
    NonPhasingSide = SideSoviet;
    SideInfo[SideGerman].SupremeCmds = 3;
  }
  static TUnitRec& Corps(int i, const THexPos& at) {
    TUnitRec& u = PlaceUnit(SideGerman, i, UnitInfantry, 2, at);
    u.MovePoints = 2;
    return u;
  }
  static TMoveRequest OneStep(const TUnitRec& u, const THexPos& to, std::uint32_t mode) {
    TMoveRequest q = RequestFor(u, to, mode);
    q.PathLen = 1;
    q.Path[0] = u.Hex;
    q.Path[1] = to;
    for (int d = 1; d <= 6; ++d)
      if (At(u.Hex).Neighbor[d] == to) {
        q.FirstDir = static_cast<std::uint16_t>(d);
        q.EntryDir = static_cast<std::uint16_t>(GetOppositeDir(static_cast<std::int16_t>(d)));
      }
    return q;
  }
  RecordingHost host;
};

struct Case {
  const char* Name;
  // Sets up the board and returns the move of German unit 1.
  std::function<TMoveRequest()> Setup;
};

// The other copy's moves as this copy replays them, then their take-back message.
TEST_F(TakeBack, OnTheReplayingCopyStateComesBackToTheByte) {
  const Case cases[] = {
      {"land in a stack",
       [] {
         Corps(2, H(10, 10));
         Corps(1, H(10, 10));
         Corps(3, H(10, 10));
         return OneStep(Units[1][1], H(10, 11), MoveLand);
       }},
      {"into a battle",
       [] {
         Corps(1, H(10, 10));
         Corps(2, H(10, 11)).Engaged = 1;
         PlaceUnit(SideSoviet, 5, UnitInfantry, 2, H(10, 11)).Engaged = 1;
         return OneStep(Units[1][1], H(10, 11), MoveLand);
       }},
      {"out of a battle, others staying engaged",
       [] {
         Corps(1, H(10, 10)).Engaged = 1;
         Corps(2, H(10, 10)).Engaged = 1;
         PlaceUnit(SideSoviet, 5, UnitInfantry, 2, H(10, 10)).Engaged = 1;
         return OneStep(Units[1][1], H(10, 11), MoveLand);
       }},
      {"out of an exit box",
       [] {
         Corps(1, ExitZones[3].Box);
         UpdateExitZone(3);
         return OneStep(Units[1][1], ExitZones[3].Inner, MoveLand);
       }},
      {"into an enemy exit box",
       [] {
         Corps(1, ExitZones[12].Inner);
         return OneStep(Units[1][1], ExitZones[12].Box, MoveLand);
       }},
      {"by rail",
       [] {
         Corps(1, H(10, 10));
         LayRail({H(10, 10), H(10, 11), H(10, 12)});
         for (int r = 10; r <= 12; ++r) SupplyMap[10][r][SideGerman] |= SupplyRail;
         TMoveRequest q = RequestFor(Units[1][1], H(10, 12), MoveRail);
         mvRoutine(&q, 0);
         return q;
       }},
      {"by sea",
       [] {
         Corps(1, CityHex(CityOdessa));
         return OneStep(Units[1][1], CityHex(CitySevastopol), MoveSea);
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    LocalSide = SideSoviet;
    OtherSide = SideGerman;
    TMoveRequest q = c.Setup();
    const auto before = Snapshot();
    ASSERT_EQ(CheckReplayedMove(q, TReplayKind::Movement), nullptr) << c.Name;
    TMoveRecord rec;
    RecordReplayedMove(q, &rec);
    ASSERT_TRUE(ExecuteUnitMove(&q, &rec.Undo)) << c.Name;
    CountReplayedMove(q, TReplayKind::Movement, &rec);
    EXPECT_NE(Snapshot(), before) << c.Name;
    if (q.Mode == MoveSea) {
      EXPECT_EQ(PortUses[CityOdessa], 1);
      EXPECT_EQ(PortUses[CitySevastopol], 1);
    }
    // The mover's record says what it spent; this copy never counted it.
    TMoveUndoRec sent = rec.Undo;
    sent.CmdsSpent = 2;
    std::uint8_t bytes[MsgUndoMoveLen];
    EncodeTo(sent, bytes);
    TMoveUndoRec got;
    ASSERT_TRUE(DecodeUndoMoveMsg(bytes, sizeof bytes, &got));
    ASSERT_EQ(CheckUndoMoveMsg(got, rec.Undo), nullptr) << c.Name;
    EXPECT_EQ(TakeBackUnitMove(rec, false), nullptr) << c.Name;
    EXPECT_EQ(Snapshot(), before) << c.Name;
  }
}

// The mover's take-back gives back the commands it spent.
TEST_F(TakeBack, OnTheMoversCopyCommandsComeBack) {
  LocalSide = SideGerman;
  OtherSide = SideSoviet;
  TUnitRec& u = Corps(1, CityHex(CityOdessa));
  const THexPos to = CityHex(28);
  const auto before = Snapshot();
  TMoveRequest q = OneStep(u, to, MoveSea);
  TMoveRecord rec;
  RecordReplayedMove(q, &rec);
  rec.Undo.CmdsSpent = 2;
  u.MovePoints = 0;
  ASSERT_TRUE(ExecuteUnitMove(&q, &rec.Undo));
  SideInfo[SideGerman].SupremeCmds = 1;
  ++PortUses[CityOdessa];
  ++PortUses[28];
  EXPECT_EQ(TakeBackUnitMove(rec, true), nullptr);
  EXPECT_EQ(Snapshot(), before);
}

// A battle hex refilled to four after the unit left: the unit would go back overstacked into the row
// of the enemy's list, which the stack layout cannot hold; the take-back is refused.
TEST_F(TakeBack, AStartHexThatCannotTakeTheUnitRefuses) {
  LocalSide = SideSoviet;
  OtherSide = SideGerman;
  for (int i = 1; i <= 4; ++i) Corps(i, H(10, 10)).Engaged = 1;
  PlaceUnit(SideSoviet, 5, UnitInfantry, 2, H(10, 10)).Engaged = 1;
  TMoveRequest q = OneStep(Units[1][1], H(10, 11), MoveLand);
  TMoveRecord rec;
  RecordReplayedMove(q, &rec);
  ASSERT_TRUE(ExecuteUnitMove(&q, &rec.Undo));
  Corps(6, H(10, 9));
  TMoveRequest fill = OneStep(Units[1][6], H(10, 10), MoveLand);
  ASSERT_TRUE(ExecuteUnitMove(&fill, nullptr));
  const auto before = Snapshot();
  EXPECT_NE(TakeBackUnitMove(rec, false), nullptr);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(TakeBack, MobilizationGivesTheStepAndPortsBack) {
  LocalSide = SideSoviet;
  OtherSide = SideGerman;
  TUnitRec& hq = PlaceUnit(SideGerman, 70, UnitHQ, 2, CityHex(CityOdessa), UnitFlagSupreme);
  hq.HQActive = 1;
  hq.MovePoints = 2;
  hq.InCommand = 1;
  const THexPos to = CityHex(CitySevastopol);
  const auto before = Snapshot();
  TMoveRequest q = OneStep(hq, to, MoveSea);
  ASSERT_EQ(CheckReplayedMove(q, TReplayKind::Mobilization), nullptr);
  TMoveRecord rec;
  RecordReplayedMove(q, &rec);
  hq.HQActive = 0;
  hq.MobState = 1;
  --hq.Steps;
  ASSERT_TRUE(ExecuteUnitMove(&q, &rec.Undo));
  CountReplayedMove(q, TReplayKind::Mobilization, &rec);
  EXPECT_EQ(PortUses[CitySevastopol], 1);
  EXPECT_EQ(TakeBackMobilization(rec), nullptr);
  EXPECT_EQ(FirstDifference(Snapshot(), before), "");
}

// The end of movement: every German HQ of a hex with an overstacked list goes, whatever list it is in;
// an HQ next to it stays.
TEST_F(TakeBack, OverstackedHexLosesAllItsHQs) {
  for (int order = 0; order < 2; ++order) {
    SetUp();
    const int first = order ? 71 : 70, second = order ? 70 : 71;
    PlaceUnit(SideGerman, first, UnitHQ, 2, H(10, 10));
    for (int i = 1; i <= 3; ++i) Corps(i, H(10, 10));
    TUnitRec& over = MakeUnit(SideGerman, second, UnitHQ, 2);
    over.Overstacked = 1;
    ASSERT_TRUE(AUHex(&over, H(10, 10)));
    PlaceUnit(SideGerman, 72, UnitHQ, 2, H(10, 11));
    EliminateOverstackedHQs(SideGerman);
    EXPECT_EQ(Units[1][70].Status, StatusEliminated) << order;
    EXPECT_EQ(Units[1][71].Status, StatusEliminated) << order;
    EXPECT_EQ(Units[1][72].Status, StatusOnMap) << order;
    EXPECT_EQ(Units[1][1].Status, StatusOnMap) << "other units stay";
  }
}

}  // namespace
