/*
 * Sets up a new game from either a scenario file or the built-in campaign tables. For a scenario,
 * LoadScenario fixes the date, reads two grids into temporaries, derives hex control from them and
 * lets CalcUnitMix choose and weaken the units. For the campaign, CampaignScen derives control
 * from each hex's country and places the initial units by city or by area, with AreaCursors
 * spreading them over an area's cells. Both paths end in ClearWaterControl, which has to follow
 * whatever sets control.
 */
#include "model/Scenario.h"

#include <cstdio>
#include <vector>

#include "model/FieldCodec.h"
#include "model/GameHost.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/MapTables.h"
#include "model/ModelState.h"
#include "model/UnitMove.h"
#include "platform/sys/FileIo.h"

// The first seven numbers of a row are how many units of each class to take, the other seven the
// steps those units hold together, not apiece. In the second row two satellite units share 6
// steps.
const TUnitMixRec UnitMixTable[16] = {
    {{0, 6, 30, 7, 7, 4, 0}, {0, 13, 76, 14, 14, 4, 0}},  // Summer 1941 Soviet
    {{2, 5, 25, 10, 1, 0, 0}, {6, 13, 94, 37, 3, 0, 0}},  // Summer 1941 German
    {{0, 6, 28, 1, 2, 4, 2}, {0, 10, 76, 2, 4, 12, 8}},  // Winter 1941 Soviet
    {{2, 5, 27, 11, 2, 0, 0}, {5, 10, 96, 30, 6, 0, 0}},  // Winter 1941 German
    {{0, 6, 28, 4, 4, 4, 4}, {0, 11, 88, 8, 8, 10, 12}},  // Summer 1942 Soviet
    {{2, 5, 30, 11, 3, 0, 0}, {8, 12, 92, 38, 10, 0, 0}},  // Summer 1942 German
    {{0, 6, 28, 7, 5, 4, 4}, {0, 12, 84, 16, 12, 12, 12}},  // Winter 1942 Soviet
    {{4, 5, 31, 11, 3, 0, 0}, {15, 10, 94, 35, 8, 0, 0}},  // Winter 1942 German
    {{0, 6, 29, 11, 6, 4, 4}, {0, 14, 94, 32, 18, 8, 10}},  // Summer 1943 Soviet
    {{3, 5, 29, 12, 3, 0, 0}, {3, 12, 90, 42, 12, 0, 0}},  // Summer 1943 German
    {{0, 6, 28, 11, 7, 4, 4}, {0, 12, 90, 24, 16, 10, 14}},  // Winter 1943 Soviet
    {{3, 5, 30, 12, 4, 0, 0}, {3, 10, 92, 38, 10, 0, 0}},  // Winter 1943 German
    {{0, 6, 30, 12, 7, 4, 4}, {0, 14, 94, 34, 22, 12, 15}},  // Summer 1944 Soviet
    {{3, 5, 29, 12, 4, 0, 0}, {11, 12, 86, 36, 12, 0, 0}},  // Summer 1944 German
    {{0, 5, 22, 10, 5, 1, 3}, {0, 10, 72, 30, 16, 3, 12}},  // Winter 1944 Soviet
    {{0, 4, 20, 8, 3, 0, 0}, {0, 9, 38, 14, 10, 0, 0}},  // Winter 1944 German
};

namespace {

using TGrid = std::uint16_t[HexCols][HexRows];
constexpr std::size_t GridFileSize = HexCols * HexRows * 2;  // 1,566
// A pass takes at most one step from each unit, so this also bounds how many steps a single unit
// can lose in SetUpSide.
constexpr int MaxStepPasses = 21;

// The satellite flag outranks the unit's type, so a satellite unit counts against the satellite
// quota and not against that of its type.
int UnitClass(const TUnitRec& u) { return (u.Flags & UnitFlagSatellite) ? UnitSatelliteClass : u.Type; }

// Keeps the index into UnitMixTable within its 16 rows; the highest, for winter 1944 and side 1,
// is 3 x 4 + 2 + 1 = 15.
bool ScenarioKnown() { return ScenYear >= 1941 && ScenYear <= 1944 && ScenSeason <= SeasonWinter; }

// Reads one grid; 0 when complete and every cell holds one of the values a scenario uses.
int ReadGrid(HFILE file, TGrid& grid, int code, LoadResult& result, const char* name, const char* what) {
  std::uint8_t bytes[GridFileSize];
  UINT got = _lread(file, bytes, GridFileSize);
  // HFILE_ERROR turned into a UINT is a huge number, so the length test alone would take a failed
  // read for a complete one.
  if (got == static_cast<UINT>(HFILE_ERROR) || got < GridFileSize) {
    result = LoadFail(code, "%s: the %s grid is cut short", name, what);
    return code;
  }
  // The grid is filled before its values are checked, so after a failure it may hold bad cells.
  // LoadScenario therefore passes temporaries.
  DecodeFrom(grid, bytes);
  // Row 0 and column 0 are in the file but lie off the map, and their values are not checked.
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row) {
      std::uint16_t v = grid[col][row];
      if (v != 0 && v != 1 && v != AreaNone) {
        result = LoadFail(code, "%s: the %s grid holds %u at %d,%d", name, what, v, col, row);
        return code;
      }
    }
  return 0;
}

// False when the steps could not be brought down to the totals and the program is to quit.
bool SetUpSide(int side, const TUnitMixRec& mix) {
  std::int16_t taken[UnitClassCount] = {};
  std::int16_t steps[UnitClassCount] = {};
  int count = SideInfo[side].UnitCount;
  // Slots are taken from the last down, so when more units are eligible than the mix wants, those
  // in the higher slots stay and those in the lower slots are eliminated.
  for (int i = count; i >= 1; --i) {
    TUnitRec& u = Units[side][i];
    int c = UnitClass(u);
    if (c < 0 || c >= UnitClassCount) continue;
    // The two settings by year come before the eligibility test, so they also reach units that
    // arrive later.
    if (ScenYear >= 1943) u.SatRestricted = 1;
    if (side == SideGerman && i == 36 && ScenYear >= 1942) u.Flags |= UnitFlagSiege;
    bool eligible = u.Status == StatusInitial || (u.Status == StatusReinforcement && DateLE(u.Arrival, CurDate));
    if (!eligible) continue;
    // The class has its full number, and any further eligible unit of it is out of the game.
    if (taken[c] == mix.Count[c]) {
      u.Status = StatusEliminated;
      u.Steps = 0;
      continue;
    }
    ++taken[c];
    steps[c] = static_cast<std::int16_t>(steps[c] + u.MaxSteps);
    u.Status = StatusOnMap;
    // The unit counts as on the map from here on although it has no hex yet.
    u.Hex = {};
    u.Steps = u.MaxSteps;
  }
  // A wrong count is only reported; the setup goes on with the units it found.
  for (int c = 0; c < UnitClassCount; ++c)
    if (taken[c] != mix.Count[c]) {
      char text[96];
      std::snprintf(text, sizeof text, "Incorrect number of units : %s %d %d", SideAndTypeNames[2 + c], taken[c],
                    mix.Count[c]);
      AuditBox(text, "CalcUnitMix");
    }
  // Losses are spread evenly, one step per unit and pass, until each class is down to its total.
  // If six units of a class start with 4 steps each and the total is 13, the first pass brings 24
  // down to 18, and the second takes a step from the first five, leaving five units with 2 and one
  // with 3.
  for (int pass = 1;; ++pass) {
    for (int i = 1; i <= count; ++i) {
      TUnitRec& u = Units[side][i];
      if (u.Status != StatusOnMap) continue;
      int c = UnitClass(u);
      // Never below one step: a unit on the map with none would be an eliminated unit left standing.
      if (steps[c] > mix.Steps[c] && u.Steps > 1) {
        --u.Steps;
        --steps[c];
      }
      RedrawUnitImage(&u);
    }
    bool above = false;
    for (int c = 0; c < UnitClassCount && !above; ++c) {
      // Steps are only ever taken away, so a class below its total began that way, and further
      // passes cannot mend it.
      if (steps[c] < mix.Steps[c]) FatalError("CalcUnitMix", side, c);
      above = steps[c] > mix.Steps[c];
    }
    if (!above) return true;
    if (pass == MaxStepPasses) {
      FatalError("CalcUnitMix retries", 0, 0);
      RequestQuit(0);
      return false;
    }
  }
}

}  // namespace

// Winter 1942 gives "ScenData\Win42.DAT", 18 characters and a NUL, which fits the 32 bytes
// LoadScenario provides.
void ScenarioFileName(char* buf, std::size_t size) {
  std::snprintf(buf, size, "ScenData\\%s%02d.DAT", ScenSeason == SeasonWinter ? "Win" : "Sum", ScenYear % 100);
}

// Revealed and the move allowances are set for every kind of start; a resumed game then returns,
// keeping the board it has. A scenario that fails to load has already changed CurDate.
LoadResult LoadScenario() {
  for (int i = 1; i <= SideInfo[LocalSide & 1].UnitCount; ++i) Units[LocalSide & 1][i].Revealed = 1;
  SetMoveAllowances(SideSoviet);
  SetMoveAllowances(SideGerman);
  if (ResumeGame) return LoadOk();
  if (Campaign) {
    CampaignScen();
    ClearWaterControl();
    return LoadOk();
  }
  if (!ScenarioKnown()) return LoadFail(1, "There is no scenario for %s %d", ScenSeason ? "winter" : "summer", ScenYear);

  // The date must stand before CalcUnitMix runs, since reinforcements that have arrived by CurDate
  // are taken like initial units.
  CurDate.Year = ScenYear;
  CurDate.Half = 2;
  if (ScenSeason == SeasonWinter)
    CurDate.Month = MonthNov;
  else if (ScenYear == 1943)
    CurDate.Month = MonthJun;
  else
    CurDate.Month = MonthMay;
  if (ScenYear == 1941 && ScenSeason == SeasonSummer) {
    CurDate.Month = MonthJun;
    CurDate.Half = 1;
  }

  char name[32];
  ScenarioFileName(name, sizeof name);
  HFILE file = _lopen(name, OF_READ);
  if (file == HFILE_ERROR) return LoadFail(1, "Cannot open %s", name);
  static TGrid area, control;
  LoadResult result;
  // The second grid is read only when the first was good, as both come from one file in sequence.
  int code = ReadGrid(file, area, 3, result, name, "area");
  if (code == 0) code = ReadGrid(file, control, 2, result, name, "control");
  _lclose(file);
  if (code != 0) return result;

  // Both grids have passed by now, so a bad file never leaves the game with half of its data.
  for (int col = 0; col < HexCols; ++col)
    for (int row = 0; row < HexRows; ++row) {
      AreaGrid[col][row] = area[col][row];
      ScenControlGrid[col][row] = control[col][row];
    }
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row) {
      THexRec& h = HexArray[col][row];
      // The control grid gives the starting value, and a side named in the area grid overrides it:
      // control 0 with area 1 ends as 1.
      h.Control = static_cast<std::int16_t>(ScenControlGrid[col][row]);
      if (AreaGrid[col][row] != AreaNone) h.Control = static_cast<std::int16_t>(AreaGrid[col][row]);
    }
  CalcUnitMix();
  ClearWaterControl();
  return LoadOk();
}

void CalcUnitMix() {
  if (!ScenarioKnown()) return;
  // Winter 1943 gives 2 x 4 + 2 = 10, so side 0 uses row 10 and side 1 row 11.
  int base = (ScenYear - 1941) * 4 + static_cast<int>(ScenSeason) * 2;
  for (int side = 0; side < 2; ++side)
    if (!SetUpSide(side, UnitMixTable[base + side])) return;
}

// Only the listed cells are written; the others keep what AreaGrid held. No cell is listed twice,
// so the order of the areas does not matter.
void SetCampaignAreas() {
  struct Area {
    std::uint16_t Code;
    std::vector<THexPos> Cells;
  };
  static const Area areas[] = {
      {AreaArmyGroupNorth, {{6, 5}, {6, 6}}},
      {AreaArmyGroupCenter, {{6, 7}, {5, 7}, {4, 7}, {4, 8}}},
      {AreaArmyGroupSouth, {{4, 9}, {4, 10}, {3, 10}, {2, 10}}},
      {AreaArmyGroupRomania, {{3, 14}, {4, 14}, {4, 15}, {3, 16}, {4, 17}, {3, 17}}},
      {AreaBaltic, {{7, 5}, {7, 6}, {7, 7}}},
      {AreaWestern, {{7, 8}, {6, 8}, {5, 8}, {5, 9}}},
      {AreaKiev, {{5, 10}, {5, 11}, {4, 11}, {3, 11}, {3, 12}, {3, 13}, {4, 13}}},
      {AreaOdessa, {{5, 14}, {5, 15}, {5, 16}, {5, 17}, {4, 16}}},
  };
  for (const Area& a : areas)
    for (THexPos p : a.Cells) AreaGrid[p.Col][p.Row] = a.Code;
}

// Walks the map row by row, column first, starting behind the cell last handed out. With fresh
// cursors, ArmyGroup North yields 6,5, then 6,6, then 6,5 again, so units share the cells in turn.
bool NextAreaHex(std::uint16_t code, THexPos& hex) {
  if (code < CampaignAreaFirst || code > CampaignAreaLast) return false;
  THexPos p = AreaCursors[code - CampaignAreaFirst];
  // One round of the map at most: an area with no cell finds nothing instead of going round for ever.
  for (int step = 0; step < MapCols * MapRows; ++step) {
    if (++p.Col > MapCols) {
      p.Col = 1;
      if (++p.Row > MapRows) p.Row = 1;
    }
    // Brings a cursor whose row is off the map back to row 1 before the grid is indexed with it.
    if (p.Row < 1 || p.Row > MapRows) p.Row = 1;
    if (AreaGrid[p.Col][p.Row] == code) {
      AreaCursors[code - CampaignAreaFirst] = p;
      hex = p;
      return true;
    }
  }
  return false;
}

void CampaignScen() {
  SetCampaignAreas();
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row) {
      THexRec& h = HexArray[col][row];
      if (h.Country == CountryUSSR)
        h.Control = SideSoviet;
      else if (h.Country == CountryFinland || h.Country == CountryTurkey)
        h.Control = -1;
      else
        h.Control = SideGerman;
    }
  // These four cells of the Odessa area become Soviet whatever their country gave above, so they
  // must come after that loop.
  for (THexPos p : {THexPos{4, 16}, THexPos{5, 15}, THexPos{5, 16}, THexPos{5, 17}})
    HexArray[p.Col][p.Row].Control = SideSoviet;
  // Column 0 of row 1 makes the first step of NextAreaHex land on 1,1, and every new campaign
  // places its units alike.
  for (THexPos& cursor : AreaCursors) cursor = {0, 1};
  for (int side = 0; side < 2; ++side)
    for (int i = 1; i <= SideInfo[side].UnitCount; ++i) {
      TUnitRec& u = Units[side][i];
      if (u.Status != StatusInitial) continue;
      THexPos hex;
      if (u.StartCode == 0) {
        FatalError("CampaignScen", 0, 0);
        continue;  // it stays an initial force nobody sets up
      }
      // Start codes up to CityCount are rows of CityTable; higher ones name a campaign area.
      if (u.StartCode <= CityCount) {
        hex = CityTable[u.StartCode].Hex;
      } else if (side == SideGerman && i == 52) {
        // This cell is in none of the campaign areas, so the area search could not find it.
        hex = {5, 6};
      } else if (!NextAreaHex(u.StartCode, hex)) {
        FatalError("NextAreaHex", u.StartCode, 0);
        continue;
      }
      AUHex(&u, hex);
    }
  CurDate = {1941, MonthJun, 1};
}

void ClearWaterControl() {
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row) {
      THexRec& h = HexArray[col][row];
      if (h.BaseTerrain & (TerrainSea | TerrainBlocked)) h.Control = -1;
    }
  // Has to follow the loop, which would clear this hex if its terrain were sea or blocked.
  HexArray[19][26].Control = SideSoviet;
}

// Winter scenarios give the German side and summer ones the Soviet, except summer 1941 and winter
// 1942, where it is the other way round.
std::int16_t GetSecondDeploySide() {
  if (Campaign) return SideGerman;
  if (ScenYear == 1941 && ScenSeason == SeasonSummer) return SideGerman;
  if (ScenYear == 1942 && ScenSeason == SeasonWinter) return SideSoviet;
  return ScenSeason == SeasonWinter ? SideGerman : SideSoviet;
}

const char* CampaignAreaName(std::uint16_t code) {
  switch (code) {
    case AreaArmyGroupNorth: return "ArmyGroup North";
    case AreaArmyGroupCenter: return "ArmyGroup Center";
    case AreaArmyGroupSouth: return "ArmyGroup South";
    case AreaArmyGroupRomania: return "ArmyGroup Romania";
    case AreaBaltic: return "Baltic Military District";
    case AreaWestern: return "Western Military District";
    case AreaKiev: return "Kiev Military District";
    case AreaOdessa: return "Odessa Military District";
    default: return "";
  }
}
