/*
 * Answers the path search's questions about unit type, date and move points from the arguments
 * alone, keeping no state.
 */
#include "model/MoveRules.h"

#include "model/MoveRequest.h"
#include "model/SideRec.h"
#include "model/UnitRec.h"

bool PassesStopTerrain(std::uint16_t unitType) { return unitType == UnitCavalry; }

bool IsCountryClosed(int side, std::int16_t country, const TGameDate& date) {
  return side == SideSoviet && country == CountryHungary && date.Year == 1941;
}

int SearchPoints(std::uint32_t mode, std::uint16_t unitMovePoints, std::uint16_t railPoints,
                 std::uint16_t requestPoints) {
  // The high half is dropped, so 0x10001 counts as MoveRail.
  switch (mode & 0xFFFF) {
    case MoveLand:
      return unitMovePoints;
    case MoveRail:
      return railPoints == 0 ? 10 : railPoints;
    case MoveSupplyTrace:
      return 2;
    case MoveCommandTrace:
      return requestPoints;
    default:
      // A negative budget makes the search end without trying a step.
      return -1;
  }
}
