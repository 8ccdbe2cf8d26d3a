/*
 * Formats a unit's defence value and two fire classes as one line: 5 with classes 2 and 0 gives
 * "D5 DF --"; other classes add nothing.
 */
#include "display/DetailedUnit.h"

#include <cstdio>

#include "model/FireValues.h"
#include "model/UnitRec.h"

namespace {

const char* FireClassText(int fireClass) {
  static const char* const texts[4] = {" --", " SF", " DF", " TF"};
  return fireClass >= 0 && fireClass <= 3 ? texts[fireClass] : "";
}

}  // namespace

std::string UnitCombatLine(const TUnitRec* unit) {
  char text[24];
  std::snprintf(text, sizeof text, "D%d%s%s", GetDefenseValue(unit), FireClassText(GetAttackFirepower(unit)),
                FireClassText(GetDefenseFirepower(unit)));
  return text;
}
