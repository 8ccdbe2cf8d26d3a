#pragma once
// Setting the board up for a new game: the date, the initial control of every hex, the order of battle
// of both sides, and in the campaign the placing of every initial unit.

#include <cstdint>

#include "model/HexPos.h"
#include "model/LoadResult.h"
#include "model/ModelState.h"

// Units taken and their steps per class (0 satellite, else the unit type) for one scenario and side.
struct TUnitMixRec {
  std::int16_t Count[7];
  std::int16_t Steps[7];
};
// Index (year - 1941) x 4 + season x 2 + side.
extern const TUnitMixRec UnitMixTable[16];

// Codes: 1 the scenario file (or the scenario) is not there, 3 its first grid is short or bad, 2 its
// second grid. On failure the grids and the hex array are as they were.
LoadResult LoadScenario();
void CalcUnitMix();
void CampaignScen();
void ClearWaterControl();
void SetCampaignAreas();
// The next hex of a campaign area after the code's cursor; false (and nothing changed) when the code is
// no area code or no cell holds it.
bool NextAreaHex(std::uint16_t code, THexPos& hex);
std::int16_t GetSecondDeploySide();

// "ArmyGroup North" .. "ArmyGroup Romania", "Baltic Military District" .. "Odessa Military District";
// "" for a code that is no campaign area.
const char* CampaignAreaName(std::uint16_t code);
// The side whose units set up in a campaign area.
constexpr int CampaignAreaSide(std::uint16_t code) { return code <= AreaArmyGroupRomania ? 1 : 0; }

// "ScenData\Sum41.DAT" and the like, for ScenYear and ScenSeason.
void ScenarioFileName(char* buf, std::size_t size);
