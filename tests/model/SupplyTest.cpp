// Supply and control on small boards: the rail net from the exit zones, sea supply, which units are in
// supply, hex control, and who holds the exit and sea zones.

#include <gtest/gtest.h>

#include "model/ExitZones.h"
#include "model/HexControl.h"
#include "model/MoveRules.h"
#include "model/ModelState.h"
#include "model/SeaZones.h"
#include "model/Supply.h"
#include "tests/model/support/RulesMap.h"

using namespace mgtest;

namespace {

// Each test starts from the same ground: an open map with marked exit boxes, every zone held by
// its owner and every hex under Soviet control. A test then changes just the hexes, zones or units
// its rule depends on.
class SupplyTest : public testing::Test {
 protected:
  void SetUp() override {
    BuildOpenMap();
    MarkExitBoxes();
    for (int z = 1; z <= ExitZoneCount; ++z) ExitZones[z].Holder = ExitZones[z].Owner;
    SetControlAll(SideSoviet);
  }
  // A SupplyMap entry is a set of bits for one hex and one side, so rail and sea supply can both
  // be present. These helpers test one bit each.
  bool Rail(const THexPos& p, int side) { return SupplyMap[p.Col][p.Row][side] & SupplyRail; }
  bool Sea(const THexPos& p, int side) { return SupplyMap[p.Col][p.Row][side] & SupplySea; }
  // East-edge zone 17: box (28,16), rail-entry hex (27,16), and a rail line west from it.
  void EastRail() { LayRail({H(28, 16), H(27, 16), H(26, 16), H(25, 16), H(24, 16), H(23, 16)}); }
  RecordingHost host;
};

// The net is worked out twice over the same map. The second call has to take away bits the first
// one set, so CalcRailSupply must rebuild the side's net and not merely add to it.
TEST_F(SupplyTest, RailNetRunsFromOwnedAndHeldZonesThroughControlledHexes) {
  EastRail();
  CalcRailSupply(SideSoviet);
  for (int c = 23; c <= 27; ++c) EXPECT_TRUE(Rail(H(c, 16), SideSoviet)) << c;
  EXPECT_TRUE(Rail(H(28, 16), SideSoviet));  // the box of an owned zone
  // Both hexes are under Soviet control but have no rail: (22,16) lies one hex past the end of the
  // line, (26,15) beside it. Control alone puts no hex on the net.
  EXPECT_FALSE(Rail(H(22, 16), SideSoviet));
  EXPECT_FALSE(Rail(H(26, 15), SideSoviet));

  // An enemy-held or contested hex on the line cuts it there.
  At(H(25, 16)).Control = -1;
  // The net is fed from the east. With the cut at column 25, column 26 keeps its link to the zone,
  // while column 24 loses it though it is still Soviet and still has rail.
  CalcRailSupply(SideSoviet);
  EXPECT_TRUE(Rail(H(26, 16), SideSoviet));
  EXPECT_FALSE(Rail(H(25, 16), SideSoviet));
  EXPECT_FALSE(Rail(H(24, 16), SideSoviet));
}

// A battle hex differs from a hex the side does not control: it gets the rail bit itself but
// passes nothing on. With the battle at column 25, column 25 is on the net and column 24 is not.
TEST_F(SupplyTest, BattleHexJoinsTheNetButTheNetStopsThere) {
  EastRail();
  At(H(25, 16)).Battle = 1;
  CalcRailSupply(SideSoviet);
  EXPECT_TRUE(Rail(H(25, 16), SideSoviet));
  EXPECT_FALSE(Rail(H(24, 16), SideSoviet));
  // The rail-entry hex itself a battle hex: on the net, and nothing beyond.
  At(H(27, 16)).Battle = 1;
  CalcRailSupply(SideSoviet);
  EXPECT_TRUE(Rail(H(27, 16), SideSoviet));
  EXPECT_FALSE(Rail(H(26, 16), SideSoviet));
}

TEST_F(SupplyTest, NoOwnZoneHeldMeansNoNetAndNoSeaSupply) {
  EastRail();
  for (int z = 1; z <= ExitZoneCount; ++z) {
    ExitZones[z].Holder = SideGerman;
    At(ExitZones[z].Box).Control = SideGerman;
  }
  CalcRailSupply(SideSoviet);
  // Both rail nets are brought up to date before the sea pass, which starts from rail-supplied
  // ports. The loop below then reads the Soviet entries.
  CalcRailSupply(SideGerman);
  CalcSeaSupply();
  // Only the boxes of the zones it owns are on a side's net then.
  for (int c = 1; c <= MapCols; ++c) {
    for (int r = 1; r <= MapRows; ++r) {
      // The terrain test must come first. FindExitZoneIndex reports a fatal error for a hex that
      // is not an exit box, and the short circuit keeps it from being asked about one.
      const bool ownedBox = IsExitBoxTerrain(HexArray[c][r].BaseTerrain) &&
                            ExitZones[FindExitZoneIndex(H(c, r))].Owner == SideSoviet;
      // The whole entry is compared, not one bit, so a stray sea bit on any hex fails the test as
      // well.
      EXPECT_EQ(SupplyMap[c][r][SideSoviet], ownedBox ? SupplyRail : 0) << c << "," << r;
    }
  }
  // A zone the side owns has its box on the net all the same.
  ExitZones[17].Holder = -1;
  // Zone 17 now has no holder, and its box is still marked German from the loop above. Ownership
  // alone puts the box on the net; going on to the entry hex (27,16) takes more than that.
  CalcRailSupply(SideSoviet);
  EXPECT_TRUE(Rail(H(28, 16), SideSoviet));
  EXPECT_FALSE(Rail(H(27, 16), SideSoviet));
}

// The four units stand 0, 1, 2 and 3 hexes north of the rail hex (24,16). The last two mark the
// limit: distance 2 is supplied, distance 3 is not.
TEST_F(SupplyTest, UnitsWithinTwoHexesOfTheNetAreSupplied) {
  EastRail();
  CalcRailSupply(SideSoviet);
  TUnitRec& on = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(24, 16));
  TUnitRec& one = PlaceUnit(SideSoviet, 2, UnitInfantry, 2, H(24, 15));
  TUnitRec& two = PlaceUnit(SideSoviet, 3, UnitInfantry, 2, H(24, 14));
  TUnitRec& three = PlaceUnit(SideSoviet, 4, UnitInfantry, 2, H(24, 13));
  // The flags are cleared first, so that a 1 found below must have been written by CalcSideSupply.
  for (TUnitRec* u : {&on, &one, &two, &three}) u->Supplied = 0;
  CalcSideSupply(SideSoviet);
  EXPECT_EQ(on.Supplied, 1);
  EXPECT_EQ(one.Supplied, 1);
  EXPECT_EQ(two.Supplied, 1);
  EXPECT_EQ(three.Supplied, 0);
  EXPECT_TRUE(IsUnitSupplied(&two));
  EXPECT_FALSE(IsUnitSupplied(&three));

  // The two-hex line may not cross enemy-held hexes.
  SetControl({H(24, 15), H(23, 15), H(25, 15), H(23, 14), H(25, 14)}, SideGerman);
  // CalcRailSupply is not run again, so the net itself is unchanged. Unit two goes from supplied
  // to unsupplied purely because the hexes between it and the net are now German.
  CalcSideSupply(SideSoviet);
  EXPECT_EQ(two.Supplied, 0);
}

TEST_F(SupplyTest, AnImpassableHexsideNeedsATraceAroundIt) {
  EastRail();
  CalcRailSupply(SideSoviet);
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(24, 15));
  // This side parts the unit from the net hex directly south of it, (24,16). A trace of two steps
  // through a neighbouring hex still gets there, so the unit stays supplied.
  SetHexside(H(24, 15), DirS, HexsideImpassable);
  EXPECT_TRUE(IsUnitSupplied(&u));  // round by a neighbour
  // Directions run from 1 to 6. With all six sides closed no first step is left, however near the
  // net is. IsUnitSupplied sees the change at once, with no CalcSideSupply in between.
  for (int d = 1; d <= 6; ++d) SetHexside(H(24, 15), d, HexsideImpassable);
  EXPECT_FALSE(IsUnitSupplied(&u));
}

TEST_F(SupplyTest, UnitsInExitBoxes) {
  TUnitRec& own = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, ExitZones[17].Box);
  EXPECT_TRUE(IsUnitSupplied(&own));  // the zone's owner
  // The Germans do not own zone 18, so standing in its box gives this unit nothing. Its supply has
  // to come through the zone's inner hex, which is why the next lines change that hex.
  TUnitRec& german = PlaceUnit(SideGerman, 1, UnitInfantry, 2, ExitZones[18].Box);
  EXPECT_FALSE(IsUnitSupplied(&german));
  const THexPos inner = ExitZones[18].Inner;
  SupplyMap[inner.Col][inner.Row][SideGerman] = SupplySea;
  EXPECT_TRUE(IsUnitSupplied(&german));
  // The inner hex keeps its sea bit, yet a battle there stops supply from passing into the box.
  At(inner).Battle = 1;
  EXPECT_FALSE(IsUnitSupplied(&german));
}

// The mountain hex supplies two units here. With three present one goes short, and it is the
// 1-step infantry b. With four present two go short, and list order decides instead: a and b lose
// supply, even though a is a 3-step armour unit.
TEST_F(SupplyTest, OverstackedHexesLoseSupply) {
  const THexPos hex = H(10, 10);
  // The entry is written by hand and no rail is laid. CalcSideSupply reads SupplyMap as it finds
  // it and does not rebuild the net, so a test can set up supply this way.
  SupplyMap[10][10][SideSoviet] = SupplyRail;
  SetTerrain(hex, TerrainMountain);
  TUnitRec& a = PlaceUnit(SideSoviet, 1, UnitArmor, 3, hex);
  TUnitRec& b = PlaceUnit(SideSoviet, 2, UnitInfantry, 1, hex);
  TUnitRec& c = PlaceUnit(SideSoviet, 3, UnitInfantry, 2, hex);
  CalcSideSupply(SideSoviet);
  EXPECT_EQ(a.Supplied + c.Supplied, 2);
  EXPECT_EQ(b.Supplied, 0);  // the weak unit: 1-step infantry

  TUnitRec& d = PlaceUnit(SideSoviet, 4, UnitInfantry, 2, hex);
  CalcSideSupply(SideSoviet);
  EXPECT_EQ(a.Supplied, 0);  // two over: the first two of the list
  EXPECT_EQ(b.Supplied, 0);
  EXPECT_EQ(c.Supplied + d.Supplied, 2);
}

// Both units are 2-step German infantry in the same rail-supplied hex. Net, stacking and strength
// are therefore equal, and the satellite unit still loses its supply.
TEST_F(SupplyTest, SatelliteUnitWhereItMayNotStandIsUnsupplied) {
  SupplyMap[20][10][SideGerman] = SupplyRail;
  SeasonYear = 1943;
  SetControlAll(SideGerman);
  TUnitRec& sat = PlaceUnit(SideGerman, 38, UnitInfantry, 2, H(20, 10), UnitFlagSatellite);
  TUnitRec& plain = PlaceUnit(SideGerman, 5, UnitInfantry, 2, H(20, 10));
  CalcSideSupply(SideGerman);
  EXPECT_EQ(sat.Supplied, 0);
  EXPECT_EQ(plain.Supplied, 1);
}

// Leningrad supplies one unit on its own, the 4-step one. Once the lake hex is on the net a second
// unit is supplied, and the tie at 3 steps goes to armour over infantry. Sevastopol supplies its
// 3-step unit ahead of the 2-step one, and nobody once the city hex is German.
TEST_F(SupplyTest, FortressesKeepTheirStrongestUnitsSupplied) {
  const THexPos leningrad = CityTable[CityLeningrad].Hex, sevastopol = CityTable[CitySevastopol].Hex;
  At(leningrad).City = CityLeningrad;
  At(sevastopol).City = CitySevastopol;
  SetControl({H(15, 4), H(15, 5)}, SideGerman);  // no line overland to the lake hex
  TUnitRec& big = PlaceUnit(SideSoviet, 1, UnitInfantry, 4, leningrad);
  TUnitRec& armor = PlaceUnit(SideSoviet, 2, UnitArmor, 3, leningrad);
  TUnitRec& inf = PlaceUnit(SideSoviet, 3, UnitInfantry, 3, leningrad);
  CalcSideSupply(SideSoviet);
  EXPECT_EQ(big.Supplied, 1);
  EXPECT_EQ(armor.Supplied + inf.Supplied, 0);
  SupplyMap[FortressLakeHex.Col][FortressLakeHex.Row][SideSoviet] = SupplyRail;
  CalcSideSupply(SideSoviet);
  EXPECT_EQ(armor.Supplied, 1);  // equal steps: the dearer unit
  EXPECT_EQ(inf.Supplied, 0);

  TUnitRec& s1 = PlaceUnit(SideSoviet, 4, UnitInfantry, 2, sevastopol);
  TUnitRec& s2 = PlaceUnit(SideSoviet, 5, UnitInfantry, 3, sevastopol);
  SupplyMap[FortressLakeHex.Col][FortressLakeHex.Row][SideSoviet] = SupplyRail;
  CalcSideSupply(SideSoviet);
  EXPECT_EQ(s2.Supplied, 1);
  EXPECT_EQ(s1.Supplied, 0);
  At(sevastopol).Control = SideGerman;
  s2.Supplied = 0;
  CalcSideSupply(SideSoviet);
  EXPECT_EQ(s2.Supplied, 0);
  EXPECT_EQ(host.Count("FatalError"), 0);
}

// The Black Sea: Odessa on the rail net, zone 4 controlled through Sevastopol.
class SeaSupplyTest : public SupplyTest {
 protected:
  // The base SetUp has to run first, because it builds the map on which the city numbers and
  // Odessa's rail entry are then written.
  void SetUp() override {
    SupplyTest::SetUp();
    for (int city = 1; city <= CityCount; ++city) At(CityTable[city].Hex).City = static_cast<std::uint16_t>(city);
    odessa = CityTable[CityOdessa].Hex;
    nikolaev = CityTable[13].Hex;
    // Sea supply needs a port that already has rail supply. Setting Odessa's bit directly provides
    // one without a rail line or a call to CalcRailSupply.
    SupplyMap[odessa.Col][odessa.Row][SideSoviet] = SupplyRail;
  }
  THexPos odessa, nikolaev;
};

// Supply leaves by sea from Odessa, lands at Nikolaev and runs inland along the rail to (8,16).
// Odessa, the source, gets no sea bit. CalcSeaSupply also settles who controls the zones, since
// nothing here calls SetSeaZC first.
TEST_F(SeaSupplyTest, SeaSupplyRunsFromRailSuppliedPortsAlongRailLines) {
  LayRail({nikolaev, H(8, 17), H(8, 16)});
  CalcSeaSupply();
  EXPECT_EQ(SeaZoneControl[4], SideSoviet);
  EXPECT_TRUE(Sea(nikolaev, SideSoviet));
  EXPECT_TRUE(Sea(H(8, 17), SideSoviet));
  EXPECT_TRUE(Sea(H(8, 16), SideSoviet));
  EXPECT_FALSE(Sea(odessa, SideSoviet));

  // The controlling port lost: no zone control, no sea supply.
  At(CityTable[CitySevastopol].Hex).Control = -1;
  // The old entries are wiped by hand, so a sea bit seen afterwards could only come from the
  // second call.
  SupplyMap[nikolaev.Col][nikolaev.Row][SideSoviet] = 0;
  SupplyMap[8][17][SideSoviet] = SupplyMap[8][16][SideSoviet] = 0;
  CalcSeaSupply();
  EXPECT_EQ(SeaZoneControl[4], -1);
  EXPECT_FALSE(Sea(nikolaev, SideSoviet));
}

TEST_F(SeaSupplyTest, KerchLinksTheSeaOfAzovToTheBlackSea) {
  const THexPos mariupol = CityTable[26].Hex;
  At(odessa).Control = SideSoviet;
  CalcSeaSupply();
  EXPECT_TRUE(Sea(mariupol, SideSoviet));  // Kerch Soviet: zone 6 reaches zone 4's rail port
  // With Kerch held by neither side, zone 6 is cut off from zone 4. Mariupol then gets sea supply
  // for neither side, although Odessa still has its rail entry.
  At(CityTable[CityKerch].Hex).Control = -1;
  SupplyMap[mariupol.Col][mariupol.Row][SideSoviet] = 0;
  CalcSeaSupply();
  EXPECT_EQ(KerchHolder, -1);
  EXPECT_FALSE(Sea(mariupol, SideSoviet));
  EXPECT_FALSE(Sea(mariupol, SideGerman));
}

// A port outside the sea net can still feed one 1-step unit. Of two such units the first is
// supplied and the second is not, and when the first grows to 2 steps it no longer qualifies.
TEST_F(SeaSupplyTest, SmallUnitInAPortTakesRestrictedSeaSupply) {
  At(odessa).Battle = 1;  // the only rail-supplied port is a battle hex: no sea net
  CalcSeaSupply();
  EXPECT_FALSE(Sea(nikolaev, SideSoviet));
  SetTerrain(nikolaev, TerrainClear);
  for (int d = 1; d <= 6; ++d) SetHexside(nikolaev, d, HexsideImpassable);  // no line overland
  TUnitRec& first = PlaceUnit(SideSoviet, 1, UnitInfantry, 1, nikolaev);
  TUnitRec& second = PlaceUnit(SideSoviet, 2, UnitInfantry, 1, nikolaev);
  CalcSideSupply(SideSoviet);
  EXPECT_EQ(first.Supplied, 1);
  EXPECT_EQ(second.Supplied, 0);
  EXPECT_EQ(host.Count("AuditBox"), 0);
  first.Steps = 2;
  CalcSideSupply(SideSoviet);
  EXPECT_EQ(first.Supplied, 0);
}

TEST_F(SupplyTest, ControlFollowsPresenceAndSuppliedProjection) {
  SetControlAll(-1);
  TUnitRec& s = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(10, 10));
  PlaceUnit(SideGerman, 1, UnitInfantry, 2, H(10, 8));
  // The Soviet unit at (10,10) and the German one at (10,8) both reach (10,9), which cancels out
  // and leaves the hex with nobody. (10,11) is reached by the Soviet unit alone and becomes
  // Soviet.
  HexControlChk();
  EXPECT_EQ(At(H(10, 10)).Control, SideSoviet);
  EXPECT_EQ(At(H(10, 11)).Control, SideSoviet);  // projected
  EXPECT_EQ(At(H(10, 8)).Control, SideGerman);
  EXPECT_EQ(At(H(10, 9)).Control, -1);  // projected by both
  EXPECT_EQ(At(H(15, 15)).Control, -1);  // nobody: unchanged

  // Across a restricted hexside nobody projects; an unsupplied side holds only where it stands.
  SetHexside(H(10, 10), DirS, HexsideRestricted);
  At(H(10, 11)).Control = SideGerman;
  HexControlChk();
  EXPECT_EQ(At(H(10, 11)).Control, SideGerman);
  // The neighbour (9,10) is reset to nobody to show that projection has stopped: an unsupplied
  // unit leaves it at -1 but keeps the hex it stands in.
  s.Supplied = 0;
  At(H(9, 10)).Control = -1;
  HexControlChk();
  EXPECT_EQ(At(H(10, 10)).Control, SideSoviet);
  EXPECT_EQ(At(H(9, 10)).Control, -1);
  EXPECT_EQ(host.Count("AuditBox"), 0);
}

TEST_F(SupplyTest, ControlPassAuditsAndExitBoxes) {
  ExitZones[17].Holder = SideGerman;
  PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(5, 5));
  // The battle flag is wrong on purpose, as only a Soviet unit stands here. The pass must report
  // exactly one audit, naming column 5 and row 5.
  At(H(5, 5)).Battle = 1;
  HexControlChk();
  EXPECT_EQ(At(ExitZones[17].Box).Control, SideGerman);
  EXPECT_EQ(At(ExitZones[16].Box).Control, SideSoviet);
  EXPECT_EQ(host.CallsStartingWith("AuditBox"), std::vector<std::string>{"AuditBox HexControlChk: Audit BH0:  5 5"});
  EXPECT_EQ(host.Count("MapRedrawMap"), 0);
  // The control pass asks for a map redraw only while ownership is being shown, so the count goes
  // from 0 to 1 between the two calls.
  ShowOwnership = 1;
  HexControlChk();
  EXPECT_EQ(host.Count("MapRedrawMap"), 1);
}

// The fixture adds nothing. It exists because googletest takes the suite name from the class,
// which lists the zone tests separately on the same setup.
class ExitZoneTest : public SupplyTest {};

TEST_F(ExitZoneTest, HolderFollowsTheUnitsInTheBox) {
  const THexPos box = ExitZones[17].Box;
  TUnitRec& g = PlaceUnit(SideGerman, 1, UnitInfantry, 2, box);
  UpdateExitZone(17);
  EXPECT_EQ(ExitZones[17].Holder, SideGerman);
  TUnitRec& s = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, box);
  UpdateExitZone(17);
  EXPECT_EQ(ExitZones[17].Holder, SideGerman);  // both sides: it stays
  RUFHex(&g);  // leaving a box refreshes its zone
  EXPECT_EQ(ExitZones[17].Holder, SideSoviet);
  RUFHex(&s);
  EXPECT_EQ(ExitZones[17].Holder, SideSoviet);  // empty: back to its owner
  ExitZones[11].Holder = SideGerman;
  UpdateExitZone(11);
  EXPECT_EQ(ExitZones[11].Holder, -1);  // no owner, no holder
}

TEST_F(ExitZoneTest, Zone21HandsTheNorthToItsTaker) {
  for (int z = 21; z <= 23; ++z) ExitZones[z].Owner = ExitZones[z].Holder = -1;
  TUnitRec& g = PlaceUnit(SideGerman, 1, UnitInfantry, 2, ExitZones[21].Box);
  UpdateExitZone(21);
  EXPECT_EQ(ExitZones[21].Owner, SideGerman);
  EXPECT_EQ(ExitZones[22].Owner, SideGerman);
  EXPECT_EQ(ExitZones[23].Owner, SideGerman);
  RUFHex(&g);
  EXPECT_EQ(ExitZones[21].Holder, SideGerman);
  // A second German unit changes no owner.
  ExitZones[22].Owner = -1;
  // Zone 21 is already German, so another German arrival is no capture and hands nothing over.
  // Zone 22 keeps the -1 written above.
  PlaceUnit(SideGerman, 2, UnitInfantry, 2, ExitZones[21].Box);
  UpdateExitZone(21);
  EXPECT_EQ(ExitZones[22].Owner, -1);
  // The German unit must go first: with both sides in the box the zone would stay as it was.
  RUFHex(&Units[SideGerman][2]);
  PlaceUnit(SideSoviet, 1, UnitInfantry, 2, ExitZones[21].Box);
  UpdateExitZone(21);
  // The taker's side matters. A German capture brought all three zones, while the Soviets gain
  // only zone 21 and zones 22 and 23 are left without an owner, 23 having been German until now.
  EXPECT_EQ(ExitZones[21].Owner, SideSoviet);
  EXPECT_EQ(ExitZones[22].Owner, -1);
  EXPECT_EQ(ExitZones[23].Owner, -1);
}

TEST_F(ExitZoneTest, Winter1944ZonesSevenToTen) {
  ScenYear = 1944;
  ScenSeason = SeasonWinter;
  RecalcSupplySources();
  for (int z = 7; z <= 10; ++z) {
    EXPECT_EQ(ExitZones[z].Owner, -1) << z;
    EXPECT_EQ(ExitZones[z].Holder, SideSoviet) << z;
    EXPECT_EQ(At(ExitZones[z].Box).Control, SideSoviet) << z;
  }
  // Zone 6 lies just below the changed range 7 to 10 and must keep its German owner.
  EXPECT_EQ(ExitZones[6].Owner, SideGerman);
  PlaceUnit(SideGerman, 1, UnitInfantry, 2, ExitZones[8].Box);
  UpdateExitZone(8);
  EXPECT_EQ(ExitZones[8].Holder, SideGerman);

  // The season is still winter, so the year alone decides that zone 9 is left as it was set.
  ScenYear = 1943;
  ExitZones[9].Owner = ExitZones[9].Holder = SideGerman;
  RecalcSupplySources();
  EXPECT_EQ(ExitZones[9].Holder, SideGerman);
}

TEST_F(ExitZoneTest, FindingZonesByTheirHexes) {
  EXPECT_EQ(FindExitZoneIndex(H(19, 26)), 13);
  EXPECT_EQ(FindExitZoneByInnerHex(H(18, 25)), 13);
  EXPECT_EQ(FindExitZoneByInnerHex(H(10, 10)), 0);
  EXPECT_EQ(FindExitZoneIndex(H(10, 10)), 0);
  // Both searches return 0 for a hex they do not know, but only the search by box treats that as
  // an error; the single entry shows the search by inner hex stayed silent.
  EXPECT_EQ(host.CallsStartingWith("FatalError"), std::vector<std::string>{"FatalError FindExitZoneIndex [10] [10]"});
}

TEST_F(SupplyTest, SeaZoneControlComesFromTheControllingPorts) {
  SetControlAll(SideGerman);
  At(CityTable[CityDanzig].Hex).Control = -1;
  At(CityTable[CityBaku].Hex).Control = SideSoviet;  // the box of zone 13
  SetSeaZC();
  EXPECT_EQ(SeaZoneControl[1], -1);
  EXPECT_EQ(SeaZoneControl[4], SideGerman);
  EXPECT_EQ(SeaZoneControl[7], SideSoviet);
  EXPECT_EQ(KerchHolder, SideGerman);
  int linked[2];
  EXPECT_EQ(GetLinkedSeaZones(SideGerman, 6, linked), 2);
  EXPECT_EQ(GetLinkedSeaZones(SideSoviet, 6, linked), 0);
  EXPECT_EQ(GetLinkedSeaZones(SideSoviet, 4, linked), 1);
  EXPECT_EQ(GetLinkedSeaZones(SideSoviet, 7, linked), 0);
  // An assertion, not an expectation, because the two array elements may be read only if the call
  // really filled them. The order counts too: zone 3 comes before zone 2.
  ASSERT_EQ(GetLinkedSeaZones(SideSoviet, 1, linked), 2);
  EXPECT_EQ(linked[0], 3);
  EXPECT_EQ(linked[1], 2);
}

}  // namespace
