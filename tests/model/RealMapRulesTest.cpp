// The rules on the real map: supply, control, production and victory points at the start of every
// scenario and of the campaign, and the path searches a player makes. Skipped while the build has not
// made the data files.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/ExitZones.h"
#include "model/HexEntry.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"
#include "model/PathSearch.h"
#include "model/Production.h"
#include "model/UnitMove.h"
#include "model/Victory.h"
#include "model/Weather.h"
#include "tests/model/support/MoveRequests.h"
#include "tests/model/support/RealGame.h"
#include "tests/model/support/RecordingHost.h"

using namespace mgtest;

namespace {

struct Start {
  const char* Name;
  int Year;
  std::uint32_t Season;
  bool Campaign;
  // What the front of the set-up leaves cut off from its side's rail net.
  const char* SovietCut;
  const char* GermanCut;
};

void PrintTo(const Start& s, std::ostream* os) { *os << s.Name; }

const Start kStarts[] = {
    {"Sum41", 1941, SeasonSummer, false, "", ""},
    {"Win41", 1941, SeasonWinter, false, " Leningrad Sevastopol", " Kalinin"},
    {"Sum42", 1942, SeasonSummer, false, " Sevastopol", ""},
    {"Win42", 1942, SeasonWinter, false, "", " Novorossiysk"},
    {"Sum43", 1943, SeasonSummer, false, "", " Novorossiysk"},
    {"Win43", 1943, SeasonWinter, false, "", " Sevastopol Simferopol Kerch"},
    {"Sum44", 1944, SeasonSummer, false, "", ""},
    {"Win44", 1944, SeasonWinter, false, "", " Ventspils"},
    {"Campaign", 1941, SeasonSummer, true, "", ""}};

THexPos H(int c, int r) { return {static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)}; }
THexRec& At(const THexPos& p) { return HexArray[p.Col][p.Row]; }
bool OnNet(const THexPos& p, int side) { return SupplyMap[p.Col][p.Row][side] & SupplyRail; }
int HexDirectionTo(const THexPos& from, const THexPos& to) {
  for (int d = 1; d <= 6; ++d)
    if (At(from).Neighbor[d] == to) return d;
  return 0;
}

// A hex the side's rail net can reach from one of its own zones along rail lines through hexes it
// controls, found by a plain flood fill: the net must cover every such hex.
std::vector<THexPos> ReachableByRail(int side) {
  bool seen[HexCols][HexRows] = {};
  std::vector<THexPos> out, todo;
  for (int z = 1; z <= ExitZoneCount; ++z) {
    const TExitZoneRec& zone = ExitZones[z];
    if (zone.Owner == side && zone.Holder == side && At(zone.Inner).Control == side) {
      seen[zone.Inner.Col][zone.Inner.Row] = true;
      todo.push_back(zone.Inner);
    }
  }
  while (!todo.empty()) {
    const THexPos p = todo.back();
    todo.pop_back();
    out.push_back(p);
    if (At(p).Battle) continue;
    for (int d = 1; d <= 6; ++d) {
      const THexPos n = At(p).Neighbor[d];
      if (!(At(p).HexSide[d] & HexsideRail) || !IsOnMap(n) || seen[n.Col][n.Row]) continue;
      if (At(n).Control != side || IsExitBoxTerrain(At(n).BaseTerrain)) continue;
      seen[n.Col][n.Row] = true;
      todo.push_back(n);
    }
  }
  return out;
}

class RealStart : public testing::TestWithParam<Start> {
 protected:
  void SetUp() override {
    if (!RealDataPresent()) GTEST_SKIP() << "the data files are not built yet";
    const auto& s = GetParam();
    const std::string err = SetUpRealGame(s.Year, s.Season, s.Campaign);
    ASSERT_EQ(err, "");
    SeasonYear = CurDate.Month >= MonthJun ? CurDate.Year : static_cast<std::int16_t>(CurDate.Year - 1);
    Season = (CurDate.Month >= MonthJun && CurDate.Month <= MonthOct) ? SeasonSummer : SeasonWinter;
  }
  RecordingHost host;
};

TEST_P(RealStart, RailNetsCoverWhatTheFrontAllows) {
  for (int side = 0; side < 2; ++side) {
    const auto reach = ReachableByRail(side);
    EXPECT_FALSE(reach.empty()) << "side " << side << " has no rail net";
    for (const auto& p : reach) EXPECT_TRUE(OnNet(p, side)) << side << " " << p.Col << "," << p.Row;
    // Every own zone held, with its rail-entry hex under control, feeds the net.
    for (int z = 1; z <= ExitZoneCount; ++z) {
      const TExitZoneRec& zone = ExitZones[z];
      if (zone.Owner == side && zone.Holder == side && At(zone.Inner).Control == side) {
        EXPECT_TRUE(OnNet(zone.Inner, side)) << "zone " << z;
      }
    }
  }
  // And the net is nothing more: each of its hexes is reached so, or is the box of a zone.
  for (int side = 0; side < 2; ++side) {
    bool reached[HexCols][HexRows] = {};
    for (const auto& p : ReachableByRail(side)) reached[p.Col][p.Row] = true;
    for (int c = 1; c <= MapCols; ++c)
      for (int r = 1; r <= MapRows; ++r)
        if (OnNet(H(c, r), side) && !reached[c][r]) {
          EXPECT_TRUE(IsExitBoxTerrain(HexArray[c][r].BaseTerrain)) << side << " " << c << "," << r;
        }
  }
  // Cities and resource centres a side holds on a railway but cannot supply: where the front cuts them off.
  for (int side = 0; side < 2; ++side) {
    std::string cut;
    for (int c = 1; c <= CityCount; ++c) {
      const THexPos p = CityTable[c].Hex;
      if (At(p).Control == side && (At(p).BaseTerrain & TerrainRail) && !OnNet(p, side))
        cut += std::string(" ") + CityTable[c].Name;
    }
    for (int i = 0; i < ResourceCount; ++i) {
      const THexPos p = Resources[i].Hex;
      if (At(p).Control == side && (At(p).BaseTerrain & TerrainRail) && !OnNet(p, side))
        cut += std::string(" ") + Resources[i].Name + "(resource)";
    }
    EXPECT_EQ(cut, side ? GetParam().GermanCut : GetParam().SovietCut) << (side ? "German" : "Soviet");
  }
  EXPECT_EQ(host.Count("FatalError"), 0);
}

TEST_P(RealStart, SupplyAndControlOfBothSides) {
  SupplyAndControl();
  int onMap[2] = {}, supplied[2] = {};
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= SideInfo[s].UnitCount; ++i)
      if (Units[s][i].Status == StatusOnMap && IsOnMap(Units[s][i].Hex)) {
        ++onMap[s];
        supplied[s] += Units[s][i].Supplied;
      }
  if (GetParam().Campaign) {
    // Every placed unit starts in supply, behind its own front.
    EXPECT_GT(onMap[0], 0);
    EXPECT_GT(onMap[1], 0);
    EXPECT_EQ(supplied[0], onMap[0]);
    EXPECT_EQ(supplied[1], onMap[1]);
  }
  int controlled[2] = {};
  for (int c = 1; c <= MapCols; ++c)
    for (int r = 1; r <= MapRows; ++r) {
      const int k = HexArray[c][r].Control;
      if (k == 0 || k == 1) ++controlled[k];
      if (HexArray[c][r].BaseTerrain & (TerrainSea | TerrainBlocked)) {
        EXPECT_EQ(k, -1) << c << "," << r;
      }
    }
  EXPECT_GT(controlled[0], 0);
  EXPECT_GT(controlled[1], 0);
  for (int z = 1; z <= ExitZoneCount; ++z) EXPECT_EQ(At(ExitZones[z].Box).Control, ExitZones[z].Holder) << z;
  EXPECT_EQ(host.Count("FatalError"), 0);
  EXPECT_EQ(host.Count("AuditBox"), 0);
}

TEST_P(RealStart, ProductionAndVictoryPoints) {
  SupplyAndControl();
  for (int side = 0; side < 2; ++side) {
    const int p = CalcProduction(side);
    EXPECT_GE(p, 0);
    // Moscow for the Soviets and Warsaw for the Germans are held and on their nets at every start.
    const THexPos capital = CityTable[side == SideSoviet ? CityMoscow : CityWarsaw].Hex;
    EXPECT_EQ(At(capital).Control, side);
    EXPECT_TRUE(OnNet(capital, side));
    EXPECT_GE(p, GetBaseProd(side) + CityTable[side == SideSoviet ? CityMoscow : CityWarsaw].Value - 10);
  }
  VictoryStandings v;
  v.Final = true;
  CalcVictory(&v);
  EXPECT_GE(VictoryLevel, VictoryDraw);
  EXPECT_LE(VictoryLevel, VictoryDecisive);
  EXPECT_EQ(v.Prod[0], CalcProduction(0));
  EXPECT_EQ(v.Prod[1], CalcProduction(1));
  // Every city and resource centre a side holds on its net earns its value (resources twice for the
  // Germans): losing it costs exactly that, unless the total was already down at 0.
  for (int side = 0; side < 2; ++side) {
    const int full = CalcProduction(side);
    for (int c = 1; c <= MapCols; ++c)
      for (int r = 1; r <= MapRows; ++r) {
        THexRec& h = HexArray[c][r];
        if (h.Control != side || !SupplyMap[c][r][side] || IsExitBoxTerrain(h.BaseTerrain)) continue;
        const int worth = (h.City ? CityTable[h.City].Value : 0) + h.Resource * (side == SideGerman ? 2 : 1);
        if (worth == 0) continue;
        h.Control = -1;
        EXPECT_EQ(CalcProduction(side), full - worth > 0 ? full - worth : 0) << side << " " << c << "," << r;
        h.Control = static_cast<std::int16_t>(side);
      }
  }
  EXPECT_EQ(host.Count("FatalError"), 0);
}

INSTANTIATE_TEST_SUITE_P(RealMap, RealStart, testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.Name); });

class RealMoves : public testing::Test {
 protected:
  void SetUp() override {
    if (!RealDataPresent()) GTEST_SKIP() << "the data files are not built yet";
    ASSERT_EQ(SetUpRealGame(1942, SeasonSummer), "");
    SeasonYear = 1942;
    Season = SeasonSummer;
  }
  // A unit of the side put on the map at the hex.
  TUnitRec& Put(int side, std::uint16_t type, const THexPos& hex) {
    for (int i = 1; i <= SideInfo[side].UnitCount; ++i) {
      TUnitRec& u = Units[side][i];
      if (u.Type == type && u.Status == StatusOnMap && !IsOnMap(u.Hex) && !(u.Flags & UnitFlagSatellite)) {
        u.Overstacked = 0;
        EXPECT_TRUE(AUHex(&u, hex));
        u.MovePoints = GetMoveAllowance(&u);
        return u;
      }
    }
    ADD_FAILURE() << "no unit of type " << type;
    return Units[side][1];
  }
  TMoveRequest Request(const TUnitRec& u, const THexPos& target, std::uint32_t mode) {
    return RequestFor(u, target, mode);
  }
  RecordingHost host;
};

TEST_F(RealMoves, RailWarsawToMinsk) {
  const THexPos warsaw = CityTable[CityWarsaw].Hex, minsk = CityTable[CityMinsk].Hex;
  for (int c = 1; c <= MapCols; ++c)
    for (int r = 1; r <= MapRows; ++r)
      if (HexArray[c][r].Control == SideSoviet && c <= minsk.Col) HexArray[c][r].Control = SideGerman;
  CalcRailSupply(SideGerman);
  ASSERT_TRUE(OnNet(warsaw, SideGerman));
  ASSERT_TRUE(OnNet(minsk, SideGerman)) << "no German railway from Warsaw to Minsk";
  TUnitRec& u = Put(SideGerman, UnitInfantry, warsaw);
  TMoveRequest q = Request(u, minsk, MoveRail);
  mvRoutine(&q, 0);
  ASSERT_EQ(q.Result, MoveReached);
  EXPECT_LE(q.Cost[q.PathLen], 10);
  for (int k = 1; k <= q.PathLen; ++k) {
    EXPECT_EQ(HexDistance(q.Path[k - 1], q.Path[k]), 1);
    EXPECT_TRUE(OnNet(q.Path[k], SideGerman));
  }
}

// From the rail-entry hex of one west-edge zone to the next one's through both boxes, with every other
// hex taken off the net: the exit-zone steps cost nothing.
TEST_F(RealMoves, RailThroughExitZones) {
  int from = 0;
  for (int z = 1; z < 10 && !from; ++z) {
    const TExitZoneRec &a = ExitZones[z], &b = ExitZones[z + 1];
    if (OnNet(a.Inner, SideGerman) && OnNet(b.Inner, SideGerman) && OnNet(a.Box, SideGerman) &&
        OnNet(b.Box, SideGerman))
      from = z;
  }
  ASSERT_NE(from, 0) << "no pair of German west-edge zones on the net";
  const THexPos start = ExitZones[from].Inner, target = ExitZones[from + 1].Inner;
  for (int c = 1; c <= MapCols; ++c)
    for (int r = 1; r <= MapRows; ++r) {
      const THexPos p = H(c, r);
      if (!(p == start) && !(p == target) && !IsExitBoxTerrain(At(p).BaseTerrain)) SupplyMap[c][r][SideGerman] = 0;
    }
  TUnitRec& u = Put(SideGerman, UnitInfantry, start);
  TMoveRequest q = Request(u, target, MoveRail);
  mvRoutine(&q, 0);
  ASSERT_EQ(q.Result, MoveReached) << "zones " << from << " and " << from + 1;
  EXPECT_EQ(q.PathLen, 3);
  EXPECT_EQ(q.Path[1], ExitZones[from].Box);
  EXPECT_EQ(q.Path[2], ExitZones[from + 1].Box);
  EXPECT_EQ(q.Cost[3], 0);
  EXPECT_EQ(q.FirstDir, HexDirectionTo(start, ExitZones[from].Box));
}

TEST_F(RealMoves, CommandTraceOfAnHQ) {
  const THexPos minsk = CityTable[CityMinsk].Hex;
  const THexPos near = At(At(minsk).Neighbor[DirN]).Neighbor[DirN];
  TUnitRec& hq = Put(SideSoviet, UnitHQ, minsk);
  TUnitRec& u = Put(SideSoviet, UnitInfantry, near);
  At(minsk).Control = At(near).Control = At(At(minsk).Neighbor[DirN]).Control = SideSoviet;
  TMoveRequest q = Request(u, hq.Hex, MoveCommandTrace);
  q.Points = 2;
  mvRoutine(&q, 0);
  EXPECT_EQ(q.Result, MoveReached);
  EXPECT_LE(q.PathLen, 2);
  q.Points = 1;
  mvRoutine(&q, 0);
  EXPECT_NE(q.Result, MoveReached);
}

// Marsh hexes of the Pripet (around Pinsk, between Brest-Litovsk, Kiev and Gomel) stop every unit but
// cavalry in dry weather.
TEST_F(RealMoves, LandMoveThroughThePripetMarshesInDryWeather) {
  CurDate.Month = MonthJun + 1;
  CWRoll(7);  // July: dry
  ASSERT_EQ(Weather, WeatherDry);
  THexPos from, mid, to;
  bool found = false;
  for (int c = 5; c <= 10 && !found; ++c)
    for (int r = 8; r <= 12 && !found; ++r) {
      const THexPos m = H(c, r);
      if (!(At(m).Terrain & TerrainMarsh)) continue;
      for (int d = 1; d <= 6 && !found; ++d) {
        const THexPos a = At(m).Neighbor[d], b = At(m).Neighbor[GetOppositeDir(static_cast<std::int16_t>(d))];
        if (!IsOnMap(a) || !IsOnMap(b) || !IsLandEnterable(At(a).Terrain) || !IsLandEnterable(At(b).Terrain)) continue;
        if (!IsHexsidePassable(At(m).HexSide[d]) || !IsHexsidePassable(At(m).HexSide[GetOppositeDir(static_cast<std::int16_t>(d))]))
          continue;
        if (IsStopTerrain(At(a).Terrain) || IsStopTerrain(At(b).Terrain)) continue;
        from = a, mid = m, to = b, found = true;
      }
    }
  if (!found) GTEST_SKIP() << "no marsh hex between two open hexes in the Pripet";
  for (int c = 1; c <= MapCols; ++c)
    for (int r = 1; r <= MapRows; ++r) HexArray[c][r].Control = SideGerman;
  TUnitRec& cav = Put(SideSoviet, UnitCavalry, from);
  TMoveRequest q = Request(cav, to, MoveLand);
  cav.MovePoints = 2;
  mvRoutine(&q, 0);
  ASSERT_EQ(q.Result, MoveReached);
  EXPECT_EQ(q.PathLen, 2);
  RUFHex(&cav);
  cav.Hex = {};
  TUnitRec& inf = Put(SideGerman, UnitInfantry, from);
  inf.MovePoints = 2;
  q = Request(inf, to, MoveLand);
  mvRoutine(&q, 0);
  if (q.Result == MoveReached) {
    for (int k = 1; k < q.PathLen; ++k) EXPECT_FALSE(IsStopTerrain(At(q.Path[k]).Terrain));
    EXPECT_NE(q.Path[1], mid);
  }
  q = Request(inf, mid, MoveLand);
  mvRoutine(&q, 0);
  EXPECT_EQ(q.Result, MoveReached);  // it may end its move in the marsh
}

TEST_F(RealMoves, CavalryMoveInMud) {
  CurDate = {1942, MonthApr, 1};
  CWRoll(7);  // April: mud
  ASSERT_EQ(Weather, WeatherMud);
  const THexPos kharkov = CityTable[24].Hex;
  const THexPos target = At(At(kharkov).Neighbor[DirN]).Neighbor[DirN];
  for (int c = 1; c <= MapCols; ++c)
    for (int r = 1; r <= MapRows; ++r) HexArray[c][r].Control = SideSoviet;
  TUnitRec& cav = Put(SideSoviet, UnitCavalry, kharkov);
  EXPECT_EQ(cav.MovePoints, 2);
  TMoveRequest q = Request(cav, target, MoveLand);
  mvRoutine(&q, 0);
  EXPECT_EQ(q.Result, MoveReached);
  EXPECT_EQ(q.PathLen, 2);
  TUnitRec& inf = Put(SideSoviet, UnitInfantry, H(kharkov.Col + 2, kharkov.Row));
  inf.MovePoints = 2;  // even with two points: mud ends its move on the first hex
  q = Request(inf, At(At(inf.Hex).Neighbor[DirN]).Neighbor[DirN], MoveLand);
  mvRoutine(&q, 0);
  EXPECT_NE(q.Result, MoveReached);
}

}  // namespace

namespace {

// The rail search's bounds and dead-end memory only skip branches that cannot succeed: on the real
// map, every rail move of every unit of the campaign's opening finds the very same path without them.
TEST(RealRail, BoundsChangeNoPath) {
  if (!RealDataPresent()) GTEST_SKIP() << "the data files are not built yet";
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(SetUpRealGame(1941, SeasonSummer, true), "");
    SupplyAndControl();
    if (pass == 1) {
      // The front moved east: the Germans hold the Baltic states, Belorussia and the western Ukraine.
      for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= MapRows; ++r)
          if (HexArray[c][r].Control == SideSoviet) HexArray[c][r].Control = SideGerman;
      CalcRailSupply(SideSoviet);
      CalcRailSupply(SideGerman);
    }
    int compared = 0, reached = 0;
    for (int side = 0; side < 2; ++side)
      for (int i = 1; i <= SideInfo[side].UnitCount; ++i) {
        TUnitRec& u = Units[side][i];
        if (u.Status != StatusOnMap || !IsOnMap(u.Hex)) continue;
        for (int c = 1; c <= MapCols; ++c)
          for (int r = 1; r <= MapRows; ++r) {
            const THexPos t = H(c, r);
            if (HexDistance(u.Hex, t) > 12 || !(SupplyMap[c][r][side] & SupplyRail)) continue;
            if (IsExitBoxTerrain(At(u.Hex).BaseTerrain)) continue;
            TMoveRequest a = RequestFor(u, t, MoveRail);
            TMoveRequest b = a;
            SetRailSearchBounds(true);
            mvRoutine(&a, 12);
            SetRailSearchBounds(false);
            mvRoutine(&b, 12);
            SetRailSearchBounds(true);
            ASSERT_EQ(a.Result, b.Result) << u.Side << "/" << u.Uid << " to " << c << "," << r;
            ASSERT_EQ(a.PathLen, b.PathLen);
            for (int k = 0; k <= a.PathLen; ++k) {
              ASSERT_EQ(a.Path[k], b.Path[k]);
              ASSERT_EQ(a.Cost[k], b.Cost[k]);
            }
            if (a.Result == MoveReached) {
              ASSERT_EQ(a.FirstDir, b.FirstDir);
              ++reached;
            }
            ++compared;
          }
      }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(reached, 500);
  }
}

// Every rail request a unit can make at the campaign's opening, as the movement phase makes them: to
// every hex of its side's net, first with the full 10 points and then with one point fewer while the
// target is still reached, and with the most points any request may name. The fast search answers each
// exactly as the plain exhaustive one does.
TEST(RealRail, FastSearchAnswersEveryRequestAsThePlainOne) {
  if (!RealDataPresent()) GTEST_SKIP() << "the data files are not built yet";
  ASSERT_EQ(SetUpRealGame(1941, SeasonSummer, true), "");
  SupplyAndControl();
  auto same = [](TMoveRequest fast, std::uint16_t points) {
    TMoveRequest plain = fast;
    SetRailSearchBounds(true);
    mvRoutine(&fast, points);
    SetRailSearchBounds(false);
    mvRoutine(&plain, points);
    SetRailSearchBounds(true);
    if (fast.Result != plain.Result || fast.PathLen != plain.PathLen) return -1;
    for (int k = 0; k <= fast.PathLen && k < MovePathMax; ++k)
      if (!(fast.Path[k] == plain.Path[k]) || fast.Cost[k] != plain.Cost[k]) return -1;
    if (fast.Result == MoveReached && fast.FirstDir != plain.FirstDir) return -1;
    return fast.Result == MoveReached ? 1 : 0;
  };
  int requests = 0, reached = 0;
  for (int side = 0; side < 2; ++side)
    for (int i = 1; i <= SideInfo[side].UnitCount; ++i) {
      const TUnitRec& u = Units[side][i];
      if (u.Status != StatusOnMap || !IsOnMap(u.Hex) || !(SupplyMap[u.Hex.Col][u.Hex.Row][side] & SupplyRail)) continue;
      for (int c = 1; c <= MapCols; ++c)
        for (int r = 1; r <= MapRows; ++r) {
          const THexPos t = H(c, r);
          if (t == u.Hex || !(SupplyMap[c][r][side] & SupplyRail)) continue;
          const TMoveRequest q = RequestFor(u, t, MoveRail);
          // Also the most points a request may name, as a message from the other copy could.
          ++requests;
          ASSERT_GE(same(q, MovePointsMax), 0) << side << "/" << i << " to " << c << "," << r << " with 15";
          for (int points = 10; points >= 1; --points) {
            ++requests;
            const int got = same(q, static_cast<std::uint16_t>(points));
            ASSERT_GE(got, 0) << side << "/" << i << " to " << c << "," << r << " with " << points;
            if (got == 0) break;
            ++reached;
          }
        }
    }
  EXPECT_GT(requests, 10000);
  EXPECT_GT(reached, 1000);
}

}  // namespace
