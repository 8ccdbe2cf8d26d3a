// Units entering and leaving hexes: the stack lists, the hex flags, the drawing offsets, and the hex
// rules asked around them (stacking, hexside limits, satellites, HQ command, battle marks).

#include <gtest/gtest.h>

#include "model/ExitZones.h"
#include "model/HQCommand.h"
#include "model/HexEntry.h"
#include "model/HexRules.h"
#include "model/ModelState.h"
#include "model/Satellites.h"
#include "tests/model/support/RulesMap.h"

using namespace mgtest;

namespace {

class HexEntryTest : public testing::Test {
 protected:
  void SetUp() override { BuildOpenMap(); }
  // Returns a reference into the global stacks, so a later change shows through it. A test that
  // needs the earlier state has to take a copy.
  const THexStack& Stack(const THexPos& p) { return HexStacks[p.Col][p.Row]; }
  RecordingHost host;
};

TEST_F(HexEntryTest, EnemyArrivalMakesABattleAndTheLastDepartureEndsIt) {
  const THexPos hex = H(5, 5);
  // Two Soviet units stand here so that the German departure leaves more than one unit whose
  // Engaged mark has to be cleared.
  TUnitRec& s1 = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, hex);
  TUnitRec& s2 = PlaceUnit(SideSoviet, 2, UnitInfantry, 2, hex);
  EXPECT_FALSE(At(hex).Battle);
  TUnitRec& g = PlaceUnit(SideGerman, 1, UnitArmor, 3, hex);
  EXPECT_TRUE(At(hex).Battle);
  EXPECT_TRUE(At(hex).Occupied);
  s1.Engaged = s2.Engaged = g.Engaged = 1;
  // The last German leaves: the battle ends and both remaining units lose Engaged, but the hex
  // stays occupied until they have gone too.
  RUFHex(&g);
  EXPECT_FALSE(At(hex).Battle);
  EXPECT_TRUE(At(hex).Occupied);
  EXPECT_EQ(s1.Engaged, 0);
  EXPECT_EQ(s2.Engaged, 0);
  RUFHex(&s1);
  RUFHex(&s2);
  EXPECT_FALSE(At(hex).Occupied);
  EXPECT_EQ(host.CallsStartingWith("FatalError").size(), 0u);
}

// One terrain where the waiting HQ fits after a unit has left, and one where it does not.
struct MoveUpCase {
  std::uint16_t Terrain;
  bool MovesUp;
};

class OverstackMoveUp : public HexEntryTest, public testing::WithParamInterface<MoveUpCase> {};

// Slot 1 of four leaves: the later ones close up, and a waiting overstacked HQ moves up if it fits.
TEST_P(OverstackMoveUp, ClosesTheList) {
  const THexPos hex = H(6, 6);
  SetTerrain(hex, GetParam().Terrain);
  TUnitRec* u[4];
  // The units get the ids 1 to 4 and the slots 0 to 3, which fills the first list.
  for (int i = 0; i < 4; ++i) u[i] = &PlaceUnit(SideGerman, 1 + i, UnitInfantry, 2, hex);
  TUnitRec& hq = MakeUnit(SideGerman, 52, UnitHQ, 2);
  // The mark has to be set before AUHex, because it sends the unit to the second list. Without it
  // the full first list would refuse the HQ.
  hq.Overstacked = 1;
  ASSERT_TRUE(AUHex(&hq, hex));
  EXPECT_EQ(Stack(hex).Ids[SideSoviet][0], 52);  // the second list lies in the other side's row

  // Id 2 leaves slot 1, so ids 3 and 4 move down to slots 1 and 2 and three units remain.
  RUFHex(u[1]);
  EXPECT_EQ(u[2]->Slot, 1);
  EXPECT_EQ(u[3]->Slot, 2);
  EXPECT_EQ(Stack(hex).Ids[SideGerman][1], 3);
  EXPECT_EQ(Stack(hex).Ids[SideGerman][2], 4);
  // On clear ground the limit is four, so the HQ fits as the fourth: it takes slot 3 and loses its
  // Overstacked mark. In the mountains the limit is two, which the three units left already
  // exceed, so it keeps waiting in the second list.
  if (GetParam().MovesUp) {
    EXPECT_EQ(Stack(hex).Count[SideGerman], 4);
    EXPECT_EQ(Stack(hex).OverCount[SideGerman], 0);
    EXPECT_EQ(hq.Slot, 3);
    EXPECT_EQ(hq.Overstacked, 0);
  } else {
    EXPECT_EQ(Stack(hex).Count[SideGerman], 3);
    EXPECT_EQ(Stack(hex).OverCount[SideGerman], 1);
    EXPECT_EQ(hq.Overstacked, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(HexEntry, OverstackMoveUp,
                         testing::Values(MoveUpCase{TerrainClear, true}, MoveUpCase{TerrainMountain, false}));

TEST_F(HexEntryTest, FullListIsReportedAndRefusedWithNothingChanged) {
  const THexPos hex = H(6, 6);
  for (int i = 1; i <= 4; ++i) PlaceUnit(SideSoviet, i, UnitInfantry, 2, hex);
  // This is a copy, not a reference, so that it still holds the state from before the refused
  // call.
  const THexStack before = Stack(hex);
  TUnitRec& fifth = MakeUnit(SideSoviet, 5, UnitInfantry, 2);
  EXPECT_FALSE(AUHex(&fifth, hex));
  EXPECT_EQ(host.CallsStartingWith("FatalError"), std::vector<std::string>{"FatalError AUHex2 [0] [0]"});
  EXPECT_EQ(std::memcmp(&before, &Stack(hex), sizeof before), 0);
  // The refusal has to come before anything is written to the unit: it is still a reinforcement
  // without a hex.
  EXPECT_EQ(fifth.Status, StatusReinforcement);
  EXPECT_EQ(fifth.Hex, H(0, 0));
}

// A side's second list shares its row of Ids with the other side's first list: they never meet.
TEST_F(HexEntryTest, ListsThatWouldShareARowAreRefused) {
  const THexPos hex = H(6, 6);
  TUnitRec& hq = MakeUnit(SideGerman, 52, UnitHQ, 2);
  PlaceUnit(SideGerman, 1, UnitInfantry, 2, hex);
  hq.Overstacked = 1;
  ASSERT_TRUE(AUHex(&hq, hex));
  // The German HQ's id already lies in the Soviet row, where this unit's id would go. Accepting
  // the unit would overwrite the HQ.
  TUnitRec& attacker = MakeUnit(SideSoviet, 1, UnitInfantry, 2);
  EXPECT_FALSE(CanAddUnitToHex(&attacker, hex));
  EXPECT_FALSE(AUHex(&attacker, hex));
  EXPECT_EQ(Stack(hex).Ids[SideSoviet][0], 52);
  EXPECT_EQ(Stack(hex).Count[SideSoviet], 0);

  const THexPos other = H(8, 8);
  // The same clash from the other side: here the Soviet first list is in use, so the German HQ may
  // not open a second list in that row.
  PlaceUnit(SideSoviet, 2, UnitInfantry, 2, other);
  TUnitRec& hq2 = MakeUnit(SideGerman, 53, UnitHQ, 2);
  PlaceUnit(SideGerman, 2, UnitInfantry, 2, other);
  hq2.Overstacked = 1;
  EXPECT_FALSE(AUHex(&hq2, other));
  EXPECT_EQ(Stack(other).Ids[SideSoviet][0], 2);
  // One report for each of the two refused AUHex calls; asking CanAddUnitToHex adds none.
  EXPECT_EQ(host.Count("FatalError AUHex"), 2);
}

TEST_F(HexEntryTest, RemovingAUnitItsListDoesNotHoldWritesNothingOutsideIt) {
  const THexPos hex = H(6, 6);
  TUnitRec& a = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, hex);
  // This unit never entered the hex, but its fields say it did, with a slot beyond the four places
  // of the list. RUFHex has to look for the id before it removes anything, or it would write
  // outside the list.
  TUnitRec& stray = MakeUnit(SideSoviet, 9, UnitInfantry, 2);
  stray.Hex = hex;
  stray.Slot = 7;
  stray.Status = StatusOnMap;
  RUFHex(&stray);
  EXPECT_EQ(host.Count("FatalError RUFHex2"), 1);
  EXPECT_EQ(Stack(hex).Count[SideSoviet], 1);
  EXPECT_EQ(Stack(hex).Ids[SideSoviet][0], 1);
  // A unit whose slot is stale is still found and taken out.
  a.Slot = 3;
  // The slot says 3 while the unit stands at 0. Removal goes by the id that is found, so the list
  // empties and the hex is no longer occupied.
  RUFHex(&a);
  EXPECT_EQ(Stack(hex).Count[SideSoviet], 0);
  EXPECT_FALSE(At(hex).Occupied);
}

TEST_F(HexEntryTest, DrawingOffsetsAloneAndInBattle) {
  const THexPos hex = H(6, 6);
  TUnitRec& s = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, hex);
  // A unit alone is drawn at one middle point, kept once for the large scale and once for the
  // small one.
  EXPECT_EQ(s.TacOfs, (THexOfs{31, 23}));
  EXPECT_EQ(s.OpOfs, (THexOfs{16, 12}));
  TUnitRec& g = PlaceUnit(SideGerman, 1, UnitInfantry, 2, hex);
  // The arrival of an enemy also moves the unit that was already there: the Soviet goes up from 23
  // to 11 and the German stands below at 36. Entering a hex therefore has to renew the offsets of
  // the whole stack.
  EXPECT_EQ(s.TacOfs, (THexOfs{31, 11}));
  EXPECT_EQ(s.OpOfs, (THexOfs{16, 7}));
  EXPECT_EQ(g.TacOfs, (THexOfs{31, 36}));
  EXPECT_EQ(g.OpOfs, (THexOfs{16, 19}));
  TUnitRec& s2 = PlaceUnit(SideSoviet, 2, UnitInfantry, 2, hex);
  // Two units of one side spread by 9 to each side of the middle at 31, which gives 22 and 40.
  EXPECT_EQ(s.TacOfs, (THexOfs{22, 11}));
  EXPECT_EQ(s2.TacOfs, (THexOfs{40, 11}));
  EXPECT_EQ(s2.OpOfs, (THexOfs{21, 6}));
}

TEST_F(HexEntryTest, UnitAtPixelFindsTheTopmostFirstListUnitAtTheLargeScale) {
  const THexPos hex = H(6, 6);
  TUnitRec& a = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, hex);
  TUnitRec& b = PlaceUnit(SideSoviet, 2, UnitInfantry, 2, hex);
  // The host's two conversions are replaced with fixed answers, so every pixel falls in this hex
  // and its corner is at (100,200). The sums below then show corner plus unit offset plus distance
  // from the unit's centre.
  host.ClientToHex = [&](int, int, THexPos* out) {
    *out = hex;
    return true;
  };
  host.HexToClient = [](const THexPos&) { return POINT{100, 200}; };
  EXPECT_EQ(UnitAtPixel(100 + 22, 200 + 23), &a);
  // The unit reaches 13 to the right of its centre and 18 down; one pixel further right, on the
  // next line, nothing is found.
  EXPECT_EQ(UnitAtPixel(100 + 40 + 13, 200 + 23 + 18), &b);
  EXPECT_EQ(UnitAtPixel(100 + 40 + 14, 200 + 23), nullptr);
  host.Zoom = 0;
  EXPECT_EQ(UnitAtPixel(100 + 22, 200 + 23), nullptr);
}

TEST_F(HexEntryTest, StackLimitsByTerrain) {
  // Mountain with forest gives 2 although forest alone gives 4, so the mountain decides when a hex
  // has both. Sea and blocked hexes take no unit at all.
  struct Case {
    std::uint16_t Terrain;
    int Limit;
  } cases[] = {{TerrainMountain | TerrainForest, 2}, {TerrainClear, 4}, {TerrainForest, 4}, {TerrainExitBox, 4},
               {TerrainMarsh, 3},  {TerrainSea, 0},    {TerrainBlocked, 0}};
  for (const auto& c : cases) {
    SetTerrain(H(3, 3), c.Terrain);
    EXPECT_EQ(HexStackLimit(H(3, 3)), c.Limit) << c.Terrain;
  }
}

TEST_F(HexEntryTest, HexsideLimits) {
  MarkExitBoxes();
  // Into an exit box four in any weather.
  Weather = WeatherMud;
  // Mud lowers a plain side from two to one, but the side leading into the box keeps its four.
  EXPECT_EQ(HexsideLimit(ExitZones[6].Inner, DirSW), 4);
  EXPECT_EQ(HexsideLimit(H(10, 10), DirN), 1);
  Weather = WeatherDry;
  EXPECT_EQ(HexsideLimit(H(10, 10), DirN), 2);
  SetHexside(H(10, 10), DirN, HexsideForest);
  EXPECT_EQ(HexsideLimit(H(10, 10), DirN), 1);
  EXPECT_EQ(HexsideLimit(H(1, 1), DirN), 2);  // across the map edge: no box there
}

// One unit, a date and the holders of Odessa and Sevastopol, then the three expected answers: for
// its home hex (3,20), for the hex below it and for a hex far away.
struct SatelliteCase {
  const char* Name;
  int Uid;
  int Year;
  bool OdessaGerman, SevastopolGerman;
  std::uint16_t Status;
  bool Restricted;
  bool InHome, NextToHome, Beyond;
};

class SatelliteRules : public HexEntryTest, public testing::WithParamInterface<SatelliteCase> {};

TEST_P(SatelliteRules, WhereTheyMayStand) {
  const auto& c = GetParam();
  SeasonYear = static_cast<std::int16_t>(c.Year);
  const THexPos odessa = CityTable[CityOdessa].Hex, sevastopol = CityTable[CitySevastopol].Hex;
  At(odessa).Control = c.OdessaGerman ? SideGerman : SideSoviet;
  At(sevastopol).Control = c.SevastopolGerman ? SideGerman : SideSoviet;
  const int home = c.Uid == 48 ? CountryHungary : CountryRomania;
  // Just this hex gets the home country, so (3,21) is allowed as a neighbour of home ground and
  // not as home itself.
  At(H(3, 20)).Country = static_cast<std::int16_t>(home);
  TUnitRec& u = MakeUnit(SideGerman, c.Uid, UnitInfantry, 2, UnitFlagSatellite);
  // The unit is not placed on the map. The fields set here, the date and the control of the cities
  // are what tell the rows apart.
  u.Status = c.Status;
  u.SatRestricted = c.Restricted;
  EXPECT_EQ(IsSatelliteMoveAllowed(&u, H(3, 20)), c.InHome);
  EXPECT_EQ(IsSatelliteMoveAllowed(&u, H(3, 21)), c.NextToHome);
  EXPECT_EQ(IsSatelliteMoveAllowed(&u, H(20, 10)), c.Beyond);
}

// For unit 38 losing Sevastopol closes the far hex, while unit 37 may still go there because it
// needs Odessa alone. From 1943, or when SatRestricted is set, home and its neighbours are all
// that is left. Unit 49 as a reinforcement may not stand even there while Odessa is Soviet.
INSTANTIATE_TEST_SUITE_P(
    HexEntry, SatelliteRules,
    testing::Values(SatelliteCase{"RomaniaCitiesHeld", 38, 1942, true, true, StatusOnMap, false, true, true, true},
                    SatelliteCase{"RomaniaSevastopolLost", 38, 1942, true, false, StatusOnMap, false, true, true, false},
                    SatelliteCase{"Unit37NeedsOdessaOnly", 37, 1942, true, false, StatusOnMap, false, true, true, true},
                    SatelliteCase{"From1943HomeOnly", 38, 1943, true, true, StatusOnMap, false, true, true, false},
                    SatelliteCase{"RestrictedHomeOnly", 48, 1941, true, true, StatusOnMap, true, true, true, false},
                    SatelliteCase{"ItalianReinforcementWaits", 49, 1942, false, true, StatusReinforcement, false, false,
                                  false, false},
                    SatelliteCase{"ItalyStandsAsRomania", 49, 1942, true, true, StatusOnMap, false, true, true, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HexEntryTest, SatelliteRestrictionForTheVictoryCount) {
  const THexPos odessa = CityTable[CityOdessa].Hex, sevastopol = CityTable[CitySevastopol].Hex;
  At(odessa).Control = At(sevastopol).Control = SideGerman;
  SeasonYear = 1942;
  TUnitRec& u = PlaceUnit(SideGerman, 38, UnitInfantry, 2, H(3, 20), UnitFlagSatellite);
  EXPECT_FALSE(IsSatelliteRestricted(&u));
  At(sevastopol).Control = SideSoviet;
  EXPECT_TRUE(IsSatelliteRestricted(&u));
  // Sevastopol is still Soviet, but a unit that is not on the map does not count as restricted.
  u.Status = StatusReinforcement;
  EXPECT_FALSE(IsSatelliteRestricted(&u));
  TUnitRec& plain = PlaceUnit(SideGerman, 5, UnitInfantry, 2, H(3, 21));
  EXPECT_FALSE(IsSatelliteRestricted(&plain));
}

class HQRange : public HexEntryTest {
 protected:
  void SetUp() override {
    // The base class has to build the map first; the exit boxes and the Soviet control are laid
    // over it.
    HexEntryTest::SetUp();
    MarkExitBoxes();
    SetControlAll(SideSoviet);
  }
  // Places a Soviet HQ and then sets its value and its active mark directly, so the range does not
  // depend on how the game would work them out.
  TUnitRec& HQ(int index, const THexPos& hex, int value) {
    TUnitRec& hq = PlaceUnit(SideSoviet, index, UnitHQ, value, hex);
    hq.HQActive = 1;
    hq.HQValue = static_cast<std::int16_t>(value);
    return hq;
  }
};

TEST_F(HQRange, CommandTraceWithinTheHQValue) {
  HQ(70, H(10, 10), 2);
  // The value 2 reaches exactly two hexes, so (10,8) is in command and (10,7), three away, is not.
  TUnitRec& near = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(10, 8));
  TUnitRec& far = PlaceUnit(SideSoviet, 2, UnitInfantry, 2, H(10, 7));
  EXPECT_TRUE(IsUnitInHQRange(&near, true));
  EXPECT_FALSE(IsUnitInHQRange(&far, true));
  // The trace does not cross enemy-held ground.
  SetControl({H(10, 9), H(9, 9), H(11, 9), H(9, 10), H(11, 10)}, SideGerman);
  // The five German hexes are the neighbours of the HQ and of the unit that lie between them. A
  // path of two steps has to pass through (10,9), and any way round is longer than the value
  // allows.
  EXPECT_FALSE(IsUnitInHQRange(&near, true));
}

TEST_F(HQRange, InactiveAndSupremeHQsCommandNothing) {
  TUnitRec& hq = HQ(70, H(10, 10), 2);
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(10, 9));
  hq.HQActive = 0;
  EXPECT_FALSE(IsUnitInHQRange(&u, true));
  // The HQ is made active again first, so that the supreme flag alone explains the second refusal.
  hq.HQActive = 1;
  hq.Flags = UnitFlagSupreme;
  EXPECT_FALSE(IsUnitInHQRange(&u, true));
}

// A 0-step HQ in mud has the value -1: it commands nobody, not even in its own hex.
TEST_F(HQRange, NegativeValueCommandsNothing) {
  TUnitRec& hq = HQ(70, H(10, 10), 0);
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(10, 10));
  // A value of 0 still covers distance 0, the HQ's own hex. This is why -1 has to be refused
  // separately.
  EXPECT_TRUE(IsUnitInHQRange(&u, true));
  hq.HQValue = -1;
  EXPECT_FALSE(IsUnitInHQRange(&u, true));
  EXPECT_EQ(host.Count("FatalError"), 0);
}

TEST_F(HQRange, ExitZonesAlongOneEdgeOnly) {
  // Zones 14 (south edge) and 15 (east edge) are numbered side by side but lie on different edges.
  HQ(70, ExitZones[14].Box, 2);
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, ExitZones[15].Box);
  EXPECT_FALSE(IsUnitInHQRange(&u, false));
  // Zone 13 lies on the same edge as zone 14, so its box can be reached from there.
  TUnitRec& v = PlaceUnit(SideSoviet, 2, UnitInfantry, 2, ExitZones[13].Box);
  EXPECT_TRUE(IsUnitInHQRange(&v, false));
  EXPECT_FALSE(IsUnitInHQRange(&v, true));  // no units in boxes
  // A unit on the inner hex is commanded from the box behind it, but not when boxes are barred,
  // since the HQ itself stands in one.
  TUnitRec& w = PlaceUnit(SideSoviet, 3, UnitInfantry, 2, ExitZones[14].Inner);
  EXPECT_TRUE(IsUnitInHQRange(&w, false));
  EXPECT_FALSE(IsUnitInHQRange(&w, true));
}

TEST_F(HexEntryTest, BattleFlagsAtTheStartOfATurn) {
  const THexPos battle = H(6, 6), box = ExitZones[3].Box;
  MarkExitBoxes();
  TUnitRec& a = PlaceUnit(SideGerman, 1, UnitInfantry, 2, battle);
  TUnitRec& b = PlaceUnit(SideGerman, 2, UnitInfantry, 2, battle);
  TUnitRec& s = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, battle);
  TUnitRec& c = PlaceUnit(SideGerman, 3, UnitInfantry, 2, box);
  PlaceUnit(SideSoviet, 2, UnitInfantry, 2, box);
  a.BattleEntered = b.BattleEntered = c.BattleEntered = 1;
  a.InCommand = 1;
  a.RailMoves = 2;
  ResetBattleFlags(SideGerman, false);
  // Engaged is set for the Soviet unit too, although the call names the German side: a battle
  // binds everyone in the hex.
  EXPECT_EQ(a.Engaged + b.Engaged + s.Engaged, 3);
  // NewBattle is taken from BattleEntered before that mark is cleared; in the opposite order it
  // would never be set.
  EXPECT_EQ(a.NewBattle + b.NewBattle, 2);
  EXPECT_EQ(c.NewBattle, 0);  // not in an exit box
  EXPECT_EQ(a.BattleEntered + b.BattleEntered + c.BattleEntered, 0);
  EXPECT_EQ(a.InCommand, 0);
  // Rail moves are kept when the second argument is false and cleared when it is true, as the last
  // call shows.
  EXPECT_EQ(a.RailMoves, 2);
  EXPECT_EQ(a.MovePoints, 2);
  EXPECT_EQ(host.Count("MapRedrawMap"), 1);
  ResetBattleFlags(SideGerman, true);
  EXPECT_EQ(a.RailMoves, 0);
}

TEST_F(HexEntryTest, HidingTheOtherSidesUnits) {
  LocalSide = SideSoviet;
  OtherSide = SideGerman;
  TUnitRec& g = PlaceUnit(SideGerman, 1, UnitInfantry, 2, H(6, 6));
  TUnitRec& s = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(6, 6));
  g.Revealed = s.Revealed = 1;
  // Placing the units may have made host calls of its own, so the record is emptied to leave just
  // those of HideUnitsInHex.
  host.Calls.clear();
  HideUnitsInHex(H(6, 6));
  EXPECT_EQ(g.Revealed, 0);
  EXPECT_EQ(s.Revealed, 1);
  EXPECT_EQ(host.Calls, (std::vector<std::string>{"RedrawUnitImage 1/1", "MapRedrawHex 6,6"}));
  host.Calls.clear();
  // Nothing is revealed any more, so a second call must not redraw anything.
  HideUnitsInHex(H(6, 6));
  EXPECT_TRUE(host.Calls.empty());
}

}  // namespace
