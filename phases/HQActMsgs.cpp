/*
 * Decodes an activation or a take-back from the other copy and tests it against this copy's units
 * before the phase replays it. Both decoders work on a local record and write the output only at
 * the end, so a refused message leaves nothing half done. Moves are tried on a copy of the HQ.
 */
#include "phases/HQActMsgs.h"

#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "phases/PhaseMsgDecode.h"

const char* DecodeHQActivated(int side, const std::uint8_t* data, std::size_t length, THQActivatedMsg* out) {
  if (length != FileSize<THQActivatedMsg>()) return "length";
  THQActivatedMsg m;
  DecodeFrom(m, data);
  const TUnitRec* hq = MessageUnit(side, m.Unit);
  if (!hq) return "unit";
  if (hq->Type != UnitHQ || hq->Status != StatusOnMap || !IsOnMap(hq->Hex) || hq->HQActive) return "HQ not inactive on the map";
  if (m.Deploy > 1 || m.Blitz > 1 || m.Overstack > 1) return "flag";
  if (m.Deploy) {
    const THexPos hex{m.Col, m.Row};
    if (!IsOnMap(hex)) return "hex";
    // A deployment to the HQ's own hex passes without a test for a neighbour or for room.
    if (hex != hq->Hex) {
      if (NeighbourDir(hq->Hex, hex) == 0) return "hex not next to the HQ";
      TUnitRec probe = *hq;
      probe.Overstacked = m.Overstack;
      if (!CanAddUnitToHex(&probe, hex)) return "no room";
    }
  }
  *out = m;
  return nullptr;
}

const char* DecodeUndoHQAct(int side, std::uint16_t newestUnit, const std::uint8_t* data, std::size_t length,
                            THQActUndoRec* out) {
  if (length != FileSize<THQActUndoRec>()) return "length";
  THQActUndoRec r;
  DecodeFrom(r, data);
  if (r.Side != side) return "side";
  const TUnitRec* hq = MessageUnit(side, r.Unit);
  if (!hq || hq->Type != UnitHQ || !hq->HQActive) return "unit";
  // Take-backs run strictly backwards: after HQs 3 and 5 were replayed, only 5 is accepted, and 3
  // only once 5 is gone.
  if (newestUnit == 0 || r.Unit != newestUnit) return "not the newest activation";
  if (r.Deployed > 1 || r.Engaged > 1) return "flag";
  if (!IsOnMap(r.StartHex)) return "hex";
  if (r.Deployed) {
    if (!IsOnMap(hq->Hex)) return "HQ not on the map";
    if (r.StartHex != hq->Hex) {
      TUnitRec probe = *hq;
      // The list is worked out from this copy's own stacks, by the same comparison
      // THQActPhase::Undo makes.
      probe.Overstacked = HexStacks[r.StartHex.Col][r.StartHex.Row].Count[side] >= StackListMax;
      if (!CanAddUnitToHex(&probe, r.StartHex)) return "no room";
    }
  } else if (r.StartHex != hq->Hex) {
    // An HQ that stayed must still stand in the hex the record names.
    return "hex";
  }
  *out = r;
  return nullptr;
}
