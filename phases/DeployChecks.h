#pragma once
// The rules behind the deployment phase's clicks and its end: pure functions over the game state that
// give the refusal text, or null when the action may go ahead. The window shows the text.

#include <cstdint>

#include "model/HexPos.h"
#include "model/UnitRec.h"

// Hexes the scenarios' special rules name.
constexpr THexPos StalingradHex{17, 19};
constexpr THexPos KremenchugHex{9, 15};
constexpr THexPos VolkhovHex{15, 5};
constexpr THexPos CourlandHexes[3] = {{8, 3}, {7, 4}, {8, 4}};
// Where the map starts for a side's campaign deployment.
constexpr THexPos DeployViewHex(int side) { return side == 0 ? THexPos{6, 15} : THexPos{6, 8}; }

// Placement category: 1 infantry, 2 armor, 3 any other type or a satellite unit, 4 HQ.
int GetUnitCategory(const TUnitRec* unit);
// Class of the unit-mix totals and of SizesToAdjust: 0 a satellite unit, else its type.
int UnitClassOf(const TUnitRec* unit);

// The Summer 1941 scenario's start-line rules apply to this game.
bool IsSummer41Rule();
// A hex that a scenario opens to either side's set-up whoever controls it.
bool IsSpecialDeployHexOpen(const THexPos& hex);

// The hex rules of a scenario placement, in their order: control, terrain, stacking, satellites, then
// with the Summer 1941 rules the start line, Hungary and Romania.
const char* ScenPlacementCheck(const TUnitRec* unit, const THexPos& hex, bool summer41Rule);
// A campaign unit's move within its area, or onto or next to its city. The text may name the city; it
// stays valid until the next call.
const char* CampaignDestCheck(const TUnitRec* unit, const THexPos& hex);

struct DeployVerdict {
  const char* Text = nullptr;  // null: the deployment passes
  THexPos Hex;                 // the hex the text is about, or 0,0
};

// The checks of a finished deployment of the side, in order; the first failure wins.
DeployVerdict VerifyDeploymentCheck(int side, bool otherDone);
