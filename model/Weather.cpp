/*
 * Advances the turn's date and season, rolls and applies the weather, and derives the HQ values
 * from it. AdvanceTurnDate must come before CWRoll, which looks up the weather by the current
 * month and rewrites the terrain of the map. RollWeather only draws and sends the roll; CWRoll
 * takes a roll as its argument. CalcHQVal and StartBlitzHQs read the resulting Weather, so they
 * need it in place first.
 */
#include "model/Weather.h"

#include <cstdio>
#include <cstdlib>

#include "model/GameDate.h"
#include "model/GameHost.h"
#include "model/ModelState.h"

void AdvanceTurnDate() {
  ++TurnNumber;
  AdvanceHalfMonth(&CurDate);
  // January to May belong to the season year before, so December 1942 and May 1943 share
  // SeasonYear 1942.
  SeasonYear = static_cast<std::int16_t>(CurDate.Month >= MonthJun ? CurDate.Year : CurDate.Year - 1);
  Season = (CurDate.Month >= MonthJun && CurDate.Month <= MonthNov) ? SeasonSummer : SeasonWinter;
}

void RollWeather() {
  // The first draw first: the order of the two operands of + is not fixed.
  int first = std::rand() % 6;
  int second = std::rand() % 6;
  // Each draw is 0 to 5, so the sum is 2 to 12, the range CWRoll accepts.
  WeatherRoll = static_cast<std::uint32_t>(first + second + 2);
  std::uint8_t msg[2] = {static_cast<std::uint8_t>(WeatherRoll), 0};
  SendMsgAndWait(MsgWeatherRoll, sizeof msg, msg);
}

std::uint32_t WeatherForRoll(std::uint16_t month, std::int16_t roll) {
  // Two dice give an even sum about half the time, so the mixed months have two equally likely
  // weathers: in month 10 a 7 is mud and an 8 is snow.
  bool even = (roll % 2) == 0;
  switch (month) {
    case 0:
    case 1:
    case 11:
      return WeatherSnow;
    case 2:
    case 10:
      return even ? WeatherSnow : WeatherMud;
    case 3:
      return WeatherMud;
    case 4:
    case 9:
      return even ? WeatherDry : WeatherMud;
    default:
      return WeatherDry;
  }
}

std::uint16_t TerrainInWeather(std::uint16_t base, std::uint32_t weather) {
  if (weather == WeatherMud)
    return static_cast<std::uint16_t>((base & ~(TerrainClear | TerrainForest | TerrainMountain)) | TerrainMarsh);
  if (weather == WeatherSnow && (base & TerrainMarsh))
    return static_cast<std::uint16_t>((base & ~TerrainMarsh) | TerrainForest);
  return base;
}

void CWRoll(std::int16_t roll) {
  if (roll < 2 || roll > 12) FatalError("CWRoll", 0, 0);
  Weather = WeatherForRoll(CurDate.Month, roll);
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row) {
      THexRec& h = HexArray[col][row];
      // Works from BaseTerrain, not from the last Terrain, so changes of weather don't pile up.
      h.Terrain = TerrainInWeather(h.BaseTerrain, Weather);
    }
}

void ShowWeatherMsg() {
  static const char* const texts[3] = {"DRY\n\nGerman player moves first", "MUD\n\nAll HQ's disrupted",
                                       "SNOW\n\nGerman HQ's disrupted"};
  char date[25];
  FormatGameDate(date, &CurDate);
  char text[128];
  std::snprintf(text, sizeof text, "%s\r\nWeather is %s", date, texts[Weather <= WeatherSnow ? Weather : 0]);
  ShowMsgDlg(text, 6, false);
}

std::int16_t GetFirstPlayer() { return Weather == WeatherSnow ? SideSoviet : SideGerman; }

void CalcHQVal(TUnitRec* hq) {
  if (hq->Type != UnitHQ) FatalError("CalcHQVal", 0, 0);
  if (Weather == WeatherMud || (hq->Side == SideGerman && Weather == WeatherSnow)) {
    hq->HQDisrupted = 1;
    hq->HQValue = static_cast<std::int16_t>(hq->Steps - 1);
  } else {
    hq->HQDisrupted = 0;
    hq->HQValue = hq->Steps;
  }
  // This assigns the reduced value instead of subtracting again, so mud on that turn does not cost
  // a second step.
  if (hq->Side == SideSoviet && TurnNumber == 1 && ScenYear == 1941 && ScenSeason == SeasonSummer) {
    hq->HQDisrupted = 1;
    hq->HQValue = static_cast<std::int16_t>(hq->Steps - 1);
  }
  // Doubling comes last: a 3-step HQ with this flag gets (3 - 1) * 2 = 4 in mud.
  if (hq->Flags & UnitFlagSupreme) hq->HQValue = static_cast<std::int16_t>(hq->HQValue * 2);
}

bool ChkBlitzHQs(std::int16_t side) {
  if (side < 0 || side > 1) return false;
  for (int i = SideInfo[side].FirstHQ; i <= SideInfo[side].LastHQ && i < UnitsPerSide; ++i)
    if (i >= 1 && Units[side][i].HQBlitz) return true;
  return false;
}

bool StartBlitzHQs() {
  int s = PhasingSide;
  if (s < 0 || s > 1) return false;
  bool any = false;
  for (int i = SideInfo[s].FirstHQ; i <= SideInfo[s].LastHQ && i < UnitsPerSide; ++i) {
    TUnitRec& hq = Units[s][i];
    if (i < 1 || !hq.HQBlitz) continue;
    hq.HQActive = 1;
    // Clearing the mark keeps a second call from activating the same HQ again.
    hq.HQBlitz = 0;
    CalcHQVal(&hq);
    any = true;
  }
  return any;
}
