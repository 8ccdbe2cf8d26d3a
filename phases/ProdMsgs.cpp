/*
 * Turns the four bytes of a production message into a TProdMsg and checks it against the current
 * tables. The output is written only after the last check, so a refused message leaves it as it
 * was.
 */
#include "phases/ProdMsgs.h"

#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "phases/PhaseMsgDecode.h"
#include "phases/ProdChecks.h"

const char* DecodeProdMsg(std::uint16_t type, int side, const std::uint8_t* data, std::size_t length, TProdMsg* out) {
  if (length != FileSize<TProdMsg>()) return "length";
  TProdMsg m;
  DecodeFrom(m, data);
  const TUnitRec* u = MessageUnit(side, m.Unit);
  if (!u) return "unit";
  if (type == MsgAugment) {
    if (u->Status != StatusOnMap || !IsOnMap(u->Hex)) return "unit not on the map";
    // Any nonzero Added counts as a step gained: 3 of 4 steps becomes 4 and passes, while 4 of 4
    // would become 5 and is refused.
    const int steps = u->Steps + (m.Added ? 1 : -1);
    if (steps < 0 || steps > u->MaxSteps) return "steps";
    *out = m;
    return nullptr;
  }
  if (type != MsgCadreBuilt && type != MsgReinforcement) return "type";
  if (type == MsgCadreBuilt && u->Status != StatusEliminated) return "unit not in the cadre pool";
  if (type == MsgReinforcement && !IsReinforcementDue(u)) return "unit not due";
  const THexPos hex{m.Col, m.Row};
  if (!IsOnMap(hex)) return "hex";
  TUnitRec probe = *u;
  // The receiver clears this flag before it places the unit, so the test does the same.
  probe.Overstacked = 0;
  if (!CanAddUnitToHex(&probe, hex)) return "no room";
  *out = m;
  return nullptr;
}
