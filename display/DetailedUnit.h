#pragma once
// The texts of a unit's large block in the unit detail area.

#include <string>

struct TUnitRec;

// "D%d" with the defence value, then the attack and the defence fire class (" --", " SF", " DF", " TF").
std::string UnitCombatLine(const TUnitRec* unit);
