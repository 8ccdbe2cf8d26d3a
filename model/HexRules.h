#pragma once
// The small rules of a hex that the phases ask before and after a unit enters it.

#include "model/HexPos.h"

// Units a hex holds, from its base terrain: mountain 2; clear, forest or exit box 4; marsh 3; else 0.
int HexStackLimit(const THexPos& hex);

// Units that may cross the hexside into a battle this turn: 4 into an exit box; 2 across an open
// hexside unless the weather is mud; else 1.
int HexsideLimit(const THexPos& hex, int dir);

// The hex or one of its six on-map neighbours belongs to the country.
bool IsHexInOrNextToCountry(const THexPos& hex, int country);

// The start-of-turn battle marks of a side; with alsoRail its rail moves start again too.
void ResetBattleFlags(int side, bool alsoRail);

// Turns the other side's units in the hex face down again.
void HideUnitsInHex(const THexPos& hex);
