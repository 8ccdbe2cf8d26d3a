/*
 * Runs LoadScenario and its helpers for the eight scenarios and the campaign on a made-up map and
 * made-up units. Load writes and reads an order of battle that fits UnitMixTable but for one extra
 * infantry unit on each side, WriteScenario writes the area and control grids, and LoadScenario
 * then works on the loaded model. ScenYear and ScenSeason choose both the file name and the table
 * rows, so they have to be set, usually by Load, before the other two run. Problems are read from
 * the recorded host calls, because a shortage of units or steps does not stop play.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/HexMap.h"
#include "model/MapTables.h"
#include "model/Scenario.h"
#include "model/UnitData.h"
#include "tests/model/support/ModelFixture.h"

namespace {

using mgtest::UnitFile;

// The contents of one scenario file: two grids of 29 * 27 words, 1566 bytes each, area first and
// control second. AreaNone means that the grid says nothing about a hex, so a test sets only the
// cells it needs.
struct Grids {
  std::uint16_t Area[HexCols][HexRows];
  std::uint16_t Control[HexCols][HexRows];
  Grids() {
    for (int c = 0; c < HexCols; ++c)
      for (int r = 0; r < HexRows; ++r) Area[c][r] = Control[c][r] = AreaNone;
  }
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> b(2 * 1566);
    EncodeTo(Area, b.data());
    EncodeTo(Control, b.data() + 1566);
    return b;
  }
};

class ScenarioTest : public mgtest::ModelTest {
 protected:
  ScenarioTest() { std::filesystem::create_directory("ScenData"); }

  // The map, and a unit file whose every side holds, for each class, the units the scenario takes at 4
  // steps, with one infantry unit too many (the lowest-numbered infantry); the other units arrive after
  // the war.
  void Load(int year, std::uint32_t season, void (*edit)(UnitFile&) = nullptr) {
    ScenYear = static_cast<std::int16_t>(year);
    ScenSeason = season;
    mgtest::TerrainCells terrain;
    // A sea hex for the control checks: it has to stay at -1 even when a grid names a side for it.
    terrain.At(20, 3).Word[0] = TerrainSea;
    terrain.At(20, 3).Word[7] = 0xFFFF;
    terrain.Write();
    UnitFile units;
    // UnitMixTable has two rows for each scenario, one for each side: season 1 of 1942 gives 1 * 4
    // + 1 * 2 = 6, so rows 6 and 7.
    const int base = (year - 1941) * 4 + static_cast<int>(season) * 2;
    for (int s = 0; s < 2; ++s) {
      const TUnitMixRec& mix = UnitMixTable[base + s];
      int next = 1;
      // Units are numbered class by class from 1. Infantry starts at k = 0, which makes one unit
      // more than mix.Count and gives it the lowest infantry number, kept in Extra; First takes
      // the unit at k = 1, for infantry the one right after it.
      for (int c = 0; c < UnitClassCount; ++c)
        for (int k = c == UnitInfantry ? 0 : 1; k <= mix.Count[c]; ++k, ++next) {
          TUnitRec& u = units.Units[s][next];
          u.Type = c == 0 ? UnitInfantry : static_cast<std::uint16_t>(c);
          u.Flags = c == 0 ? UnitFlagSatellite : 0;
          u.MaxSteps = u.Steps = 4;
          if (k == 0) Extra[s][c] = next;
          if (k == 1 && !First[s][c]) First[s][c] = next;
        }
      // An arrival in 1946 lies after the start of each scenario, so the leftover units cannot
      // fill a shortage that a test has made.
      for (; next < UnitsPerSide; ++next) {
        units.Units[s][next].Status = StatusReinforcement;
        units.Units[s][next].Arrival = {1946, 0, 1};
      }
    }
    // Called when the standard order of battle is complete but not yet written, so a test can
    // alter single units and still have them pass through the real loaders.
    if (edit) edit(units);
    units.Write();
    ASSERT_TRUE(ReadHexMapData(HFILE_ERROR).Ok());
    ASSERT_TRUE(InitUnitData(HFILE_ERROR).Ok());
  }
  void WriteScenario(const Grids& g) {
    char name[32];
    ScenarioFileName(name, sizeof name);
    std::string path(name);
    // ScenarioFileName puts a backslash behind the eight letters of ScenData; the test file is
    // made under the path with a slash.
    path[8] = '/';
    mgtest::WriteBytes(path, g.Bytes());
  }
  int Extra[2][UnitClassCount] = {};
  int First[2][UnitClassCount] = {};  // the first unit of the class the scenario takes
};

TEST_F(ScenarioTest, FileNames) {
  struct Case {
    int Year;
    std::uint32_t Season;
    const char* Name;
  } cases[] = {{1941, SeasonSummer, "ScenData\\Sum41.DAT"}, {1944, SeasonWinter, "ScenData\\Win44.DAT"}};
  for (const Case& c : cases) {
    ScenYear = static_cast<std::int16_t>(c.Year);
    ScenSeason = c.Season;
    char name[32];
    ScenarioFileName(name, sizeof name);
    EXPECT_STREQ(name, c.Name);
  }
}

TEST_F(ScenarioTest, EveryScenarioTakesItsOrderOfBattle) {
  struct Case {
    int Year;
    std::uint32_t Season;
    TGameDate Start;
  } cases[] = {
      {1941, SeasonSummer, {1941, MonthJun, 1}}, {1941, SeasonWinter, {1941, MonthNov, 2}},
      {1942, SeasonSummer, {1942, MonthMay, 2}}, {1942, SeasonWinter, {1942, MonthNov, 2}},
      {1943, SeasonSummer, {1943, MonthJun, 2}}, {1943, SeasonWinter, {1943, MonthNov, 2}},
      {1944, SeasonSummer, {1944, MonthMay, 2}}, {1944, SeasonWinter, {1944, MonthNov, 2}},
  };
  for (const Case& c : cases) {
    ResetModelState();
    SetMapBounds(MapCols, MapRows);
    // Recorded calls would pile up over the scenarios; cleared here, the zero counts below speak
    // for this scenario alone.
    host.Calls.clear();
    Load(c.Year, c.Season);
    WriteScenario(Grids());
    ASSERT_TRUE(LoadScenario().Ok()) << c.Year;
    EXPECT_EQ(CurDate, c.Start) << c.Year << " " << c.Season;
    EXPECT_EQ(host.Count("FatalError"), 0) << c.Year << " " << c.Season;
    EXPECT_EQ(host.Count("AuditBox"), 0) << c.Year << " " << c.Season;
    const int base = (c.Year - 1941) * 4 + static_cast<int>(c.Season) * 2;
    for (int s = 0; s < 2; ++s) {
      const TUnitMixRec& mix = UnitMixTable[base + s];
      int count[UnitClassCount] = {}, steps[UnitClassCount] = {};
      for (int i = 1; i <= SideInfo[s].UnitCount; ++i) {
        const TUnitRec& u = Units[s][i];
        // The flag has to be asked before the type: satellites are infantry by type, so they would
        // otherwise be added to that class and class 0 would stay empty.
        int cls = (u.Flags & UnitFlagSatellite) ? 0 : u.Type;
        if (u.Status == StatusOnMap) ++count[cls], steps[cls] += u.Steps;
        EXPECT_EQ(u.SatRestricted, c.Year >= 1943 ? 1 : 0);
      }
      for (int cls = 0; cls < UnitClassCount; ++cls) {
        EXPECT_EQ(count[cls], mix.Count[cls]) << c.Year << " side " << s << " class " << cls;
        EXPECT_EQ(steps[cls], mix.Steps[cls]) << c.Year << " side " << s << " class " << cls;
      }
      // The lowest-numbered infantry unit was one too many: it starts in the cadre pool.
      const TUnitRec& extra = Units[s][Extra[s][UnitInfantry]];
      EXPECT_EQ(extra.Status, StatusEliminated);
      EXPECT_EQ(extra.Steps, 0);
    }
    EXPECT_EQ((Units[SideGerman][36].Flags & UnitFlagSiege) != 0, c.Year >= 1942);
  }
}

TEST_F(ScenarioTest, StepsComeFromTheLowestNumberedUnitsFirst) {
  Load(1941, SeasonSummer);
  WriteScenario(Grids());
  ASSERT_TRUE(LoadScenario().Ok());
  // Soviet cavalry: 4 units of 4 steps brought to 4 steps in all, one pass at a time.
  int first = First[SideSoviet][UnitCavalry];
  for (int i = first; i < first + 4; ++i) EXPECT_EQ(Units[SideSoviet][i].Steps, 1);
  // Soviet HQs: 6 units, 24 steps down to 13: the first five give up 2, the sixth 1.
  int hq = First[SideSoviet][UnitHQ];
  std::vector<int> got;
  for (int i = hq; i < hq + 6; ++i) got.push_back(Units[SideSoviet][i].Steps);
  EXPECT_EQ(got, (std::vector<int>{2, 2, 2, 2, 2, 3}));
}

// Kept beyond the written rule: the step passes never take a unit's last step, so no unit stands on the
// map with none. A crafted order of battle whose first cavalry unit has a single step shows it.
TEST_F(ScenarioTest, StepPassesNeverTakeTheLastStep) {
  Load(1941, SeasonSummer, [](UnitFile& f) {
    for (int i = 1; i < UnitsPerSide; ++i) {
      TUnitRec& u = f.Units[SideSoviet][i];
      // The first match is the lowest-numbered cavalry unit, the one the passes reach first; the
      // other three keep their 4 steps.
      if (u.Type == UnitCavalry && u.Status == StatusInitial) {
        u.MaxSteps = u.Steps = 1;
        break;
      }
    }
  });
  const int first = First[SideSoviet][UnitCavalry];
  WriteScenario(Grids());
  ASSERT_TRUE(LoadScenario().Ok());
  // 1 + 3 x 4 steps brought down to the 4 the scenario wants: the single-step unit keeps its step and
  // the others give up three each.
  std::vector<int> got;
  for (int i = first; i < first + 4; ++i) got.push_back(Units[SideSoviet][i].Steps);
  EXPECT_EQ(got, (std::vector<int>{1, 1, 1, 1}));
  // Nine steps taken from 13 give exactly the 4 wanted, so sparing the last step leaves no
  // shortage to report.
  EXPECT_EQ(host.Count("FatalError"), 0);
  EXPECT_EQ(host.Count("RequestQuit"), 0);
}

TEST_F(ScenarioTest, ReinforcementOfTheMonthIsEligible) {
  Load(1941, SeasonSummer, [](UnitFile& f) {
    // The last German HQ arrives in June II, the scenario starts on June I: it is still taken.
    for (int i = UnitsPerSide - 1; i >= 1; --i) {
      TUnitRec& u = f.Units[SideGerman][i];
      // Searching down from the highest number, this finds the last HQ laid out by Load; the
      // leftover units above it are reinforcements and do not match.
      if (u.Type == UnitHQ && u.Status == StatusInitial) {
        u.Status = StatusReinforcement;
        u.Arrival = {1941, MonthJun, 2};
        break;
      }
    }
  });
  WriteScenario(Grids());
  ASSERT_TRUE(LoadScenario().Ok());
  // Load supplies just as many HQs as the scenario wants. Were this one, the fifth, passed over,
  // the class would be one short and AuditBox would say so.
  EXPECT_EQ(Units[SideGerman][First[SideGerman][UnitHQ] + 4].Status, StatusOnMap);
  EXPECT_EQ(host.Count("AuditBox"), 0);
}

TEST_F(ScenarioTest, ShortagesAreReportedAndPlayGoesOn) {
  Load(1942, SeasonSummer, [](UnitFile& f) {
    for (int i = 1; i < UnitsPerSide; ++i) {
      TUnitRec& u = f.Units[SideSoviet][i];
      if (u.Type == UnitHQ) u.MaxSteps = u.Steps = 1;  // 6 HQ steps where 11 are wanted
      if (u.Type == UnitArmor && u.Status == StatusInitial) u.Status = StatusEliminated;  // no armor at all
    }
  });
  WriteScenario(Grids());
  ASSERT_TRUE(LoadScenario().Ok());
  // Armor is the only class short of units, with none found where 4 are wanted. The HQs are all
  // there and lack only steps, which is reported through FatalError and not through this box.
  EXPECT_EQ(host.CallsStartingWith("AuditBox"),
            std::vector<std::string>{"AuditBox CalcUnitMix: Incorrect number of units : Armor 0 4"});
  // Reported at each pass that reaches the class, and play goes on.
  EXPECT_GE(host.Count("FatalError CalcUnitMix [0] [1]"), 1);
  EXPECT_GE(host.Count("FatalError CalcUnitMix [0] [3]"), 1);
  EXPECT_EQ(host.Count("RequestQuit"), 0);
}

TEST_F(ScenarioTest, ControlFromTheGrids) {
  Load(1942, SeasonWinter);
  Grids g;
  // The area grid goes before the control grid: (3,3) has 0 in one and 1 in the other and ends as
  // 0. (4,4) has no area, so its control value counts, and (5,5), named by neither, ends as -1.
  g.Area[3][3] = 0;
  g.Control[3][3] = 1;
  g.Control[4][4] = 1;
  g.Area[20][3] = 1;  // sea
  // Ends as 0 although the grid gives it 1.
  g.Control[19][26] = 1;
  THexPos box = ExitZones[1].Box;
  g.Control[box.Col][box.Row] = 1;
  WriteScenario(g);
  ASSERT_TRUE(LoadScenario().Ok());
  EXPECT_EQ(HexArray[3][3].Control, 0);
  EXPECT_EQ(HexArray[4][4].Control, 1);
  EXPECT_EQ(HexArray[5][5].Control, -1);
  EXPECT_EQ(HexArray[20][3].Control, -1);
  EXPECT_EQ(HexArray[19][26].Control, 0);
  EXPECT_EQ(HexArray[box.Col][box.Row].Control, 1);  // an exit box is no blocked hex
  // Both grids are also kept in the model as they were read, beside the control worked out from
  // them.
  EXPECT_EQ(AreaGrid[3][3], 0);
  EXPECT_EQ(ScenControlGrid[4][4], 1);
}

TEST_F(ScenarioTest, BadScenarioFilesAreRefusedAndChangeNothing) {
  Load(1943, SeasonSummer);
  // A good file with empty grids would not leave a 1 here, so the value shows whether a refused
  // file touched the map.
  HexArray[6][6].Control = 1;
  const auto good = Grids().Bytes();
  struct Case {
    const char* What;
    std::vector<std::uint8_t> Bytes;
    int Code;
  };
  std::vector<Case> cases = {
      {"empty", {}, 3},
      {"first grid short", {good.begin(), good.begin() + 1565}, 3},
      {"second grid short", {good.begin(), good.end() - 1}, 2},
  };
  auto badArea = good;
  // Cell (6,6) is word 6 * 27 + 6 = 168, at byte 336; in the control grid 1566 is added, which
  // gives byte 1902.
  badArea[(6 * 27 + 6) * 2] = 2;
  cases.push_back({"area value 2", badArea, 3});
  auto badControl = good;
  badControl[1566 + (6 * 27 + 6) * 2] = 100;
  badControl[1566 + (6 * 27 + 6) * 2 + 1] = 0;
  cases.push_back({"control value 100", badControl, 2});
  // The model is not reset between cases, so each one also runs on what the refused loads before
  // it left. The extra infantry unit still being StatusInitial shows that units had not been
  // selected: a finished load would have eliminated it.
  for (const Case& c : cases) {
    mgtest::WriteBytes("ScenData/Sum43.DAT", c.Bytes);
    LoadResult r = LoadScenario();
    EXPECT_EQ(r.Code, c.Code) << c.What;
    EXPECT_EQ(HexArray[6][6].Control, 1) << c.What;
    EXPECT_EQ(AreaGrid[6][6], 0) << c.What;
    EXPECT_EQ(Units[SideSoviet][Extra[SideSoviet][UnitInfantry]].Status, StatusInitial) << c.What;
  }
  std::filesystem::remove("ScenData/Sum43.DAT");
  WithoutInstalledData();
  // A file that cannot be had gives 1, as against 3 for a bad area grid and 2 for a bad control
  // grid.
  EXPECT_EQ(LoadScenario().Code, 1);
}

TEST_F(ScenarioTest, UnknownScenarioIsRefused) {
  Load(1942, SeasonSummer);
  // 1945 would lead to row (1945 - 1941) * 4 = 16, while the eight scenarios end at row 15. Season
  // 2 of 1942 would lead to 4 + 4 = 8, which belongs to 1943, so the season has to be refused by
  // its own value.
  ScenYear = 1945;
  EXPECT_EQ(LoadScenario().Code, 1);
  ScenYear = 1942;
  ScenSeason = 2;
  EXPECT_EQ(LoadScenario().Code, 1);
}

TEST_F(ScenarioTest, LocalUnitsRevealedAndMovePointsSet) {
  Load(1942, SeasonSummer);
  WriteScenario(Grids());
  LocalSide = SideSoviet;
  ResumeGame = 1;  // a resume stops after these two steps
  ASSERT_TRUE(LoadScenario().Ok());
  EXPECT_EQ(Units[SideSoviet][64].Revealed, 1);
  EXPECT_EQ(Units[SideGerman][1].Revealed, 0);
  EXPECT_EQ(Units[SideGerman][1].MovePoints, 2);
  // Selecting the order of battle would have eliminated this unit; on a resume that must not
  // happen to units that come from the saved game.
  EXPECT_EQ(Units[SideSoviet][Extra[SideSoviet][UnitInfantry]].Status, StatusInitial);
}

TEST_F(ScenarioTest, CampaignPlacesEveryInitialUnit) {
  Campaign = 1;
  Load(1941, SeasonSummer, [](UnitFile& f) {
    // First every unit is made a reinforcement of 1942, so that only those set to StatusInitial
    // below are due for placing at the start in 1941.
    for (int s = 0; s < 2; ++s)
      for (int i = 1; i < UnitsPerSide; ++i) f.Units[s][i].Status = StatusReinforcement, f.Units[s][i].Arrival = {1942, 0, 1};
    // Four units share area 104. The search goes on from the hex used last and then starts over,
    // so units 1 to 3 get (7,5), (7,6) and (7,7), and unit 4 joins unit 1 at (7,5).
    for (int i = 1; i <= 4; ++i) f.Units[SideSoviet][i] .Status = StatusInitial, f.Units[SideSoviet][i].StartCode = 104;
    // Start code 0 names no place: the unit stays StatusInitial and causes the single FatalError
    // line expected below.
    f.Units[SideSoviet][5].Status = StatusInitial;
    f.Units[SideSoviet][5].StartCode = 0;
    f.Units[SideGerman][1].Status = StatusInitial;
    f.Units[SideGerman][1].StartCode = CityWarsaw;
    f.Units[SideGerman][52].Status = StatusInitial;
    f.Units[SideGerman][52].StartCode = 100;
    f.Units[SideGerman][2].Status = StatusInitial;
    f.Units[SideGerman][2].StartCode = 100;
  });
  // In the campaign the country decides who holds a hex: Finland and Turkey give -1, Romania and
  // CountryNone give 1.
  HexArray[9][9].Country = CountryFinland;
  HexArray[9][10].Country = CountryTurkey;
  HexArray[9][11].Country = CountryRomania;
  HexArray[9][12].Country = CountryNone;
  ASSERT_TRUE(LoadScenario().Ok());
  EXPECT_EQ(CurDate, (TGameDate{1941, MonthJun, 1}));
  EXPECT_EQ(Units[SideSoviet][1].Hex, (THexPos{7, 5}));
  EXPECT_EQ(Units[SideSoviet][2].Hex, (THexPos{7, 6}));
  EXPECT_EQ(Units[SideSoviet][3].Hex, (THexPos{7, 7}));
  EXPECT_EQ(Units[SideSoviet][4].Hex, (THexPos{7, 5}));
  EXPECT_EQ(Units[SideSoviet][4].Status, StatusOnMap);
  EXPECT_EQ(HexStacks[7][5].Count[SideSoviet], 2);
  EXPECT_EQ(Units[SideGerman][1].Hex, (THexPos{3, 8}));
  EXPECT_EQ(Units[SideGerman][52].Hex, (THexPos{5, 6}));
  EXPECT_EQ(Units[SideGerman][2].Hex, (THexPos{6, 5}));
  EXPECT_EQ(Units[SideSoviet][5].Status, StatusInitial);
  EXPECT_EQ(host.CallsStartingWith("FatalError"), std::vector<std::string>{"FatalError CampaignScen [0] [0]"});
  EXPECT_EQ(HexArray[9][9].Control, -1);
  EXPECT_EQ(HexArray[9][10].Control, -1);
  EXPECT_EQ(HexArray[9][11].Control, 1);
  EXPECT_EQ(HexArray[9][12].Control, 1);
  EXPECT_EQ(HexArray[10][10].Control, 0);
  EXPECT_EQ(HexArray[5][16].Control, 0);  // Romanian by the patch, Soviet-held in the campaign
  EXPECT_EQ(HexArray[20][3].Control, -1);
  EXPECT_EQ(AreaGrid[4][17], 103);
}

TEST_F(ScenarioTest, AreaCodesWithoutCellsEndTheSearch) {
  THexPos hex{3, 3};
  // A search that finds no cell has to end with false and leave hex as it was, for codes like 99
  // and 65535 too.
  EXPECT_FALSE(NextAreaHex(104, hex));  // no area written yet
  EXPECT_FALSE(NextAreaHex(99, hex));
  EXPECT_FALSE(NextAreaHex(65535, hex));
  EXPECT_EQ(hex, (THexPos{3, 3}));
  SetCampaignAreas();
  // A cursor remembers where the search of its area stopped. Put back to a known start, the
  // cursors make the hex found independent of the searches above.
  for (THexPos& c : AreaCursors) c = {0, 1};
  ASSERT_TRUE(NextAreaHex(100, hex));
  EXPECT_EQ(hex, (THexPos{6, 5}));
}

TEST_F(ScenarioTest, SecondDeployingSide) {
  struct Case {
    int Year;
    std::uint32_t Season;
    std::int16_t Side;
  } cases[] = {{1941, SeasonSummer, 1}, {1942, SeasonSummer, 0}, {1943, SeasonSummer, 0}, {1944, SeasonSummer, 0},
               {1941, SeasonWinter, 1}, {1942, SeasonWinter, 0}, {1943, SeasonWinter, 1}, {1944, SeasonWinter, 1}};
  for (const Case& c : cases) {
    ScenYear = static_cast<std::int16_t>(c.Year);
    ScenSeason = c.Season;
    EXPECT_EQ(GetSecondDeploySide(), c.Side) << c.Year << " " << c.Season;
  }
  // The campaign overrides the table: both seasons of 1942 give 0 above, yet here the answer is
  // SideGerman.
  Campaign = 1;
  ScenYear = 1942;
  EXPECT_EQ(GetSecondDeploySide(), SideGerman);
}

}  // namespace
