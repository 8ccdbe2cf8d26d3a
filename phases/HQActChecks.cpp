/*
 * Answers whether an HQ may be activated and where it may deploy, and keeps the units' InCommand
 * flags in step with the active HQs. The checks change no game state; they return the first
 * refusal that applies. The two command functions write the flags and return just the units that
 * changed, so the caller can redraw those. Both read the present state of the HQs, so an HQ must
 * be switched on or off, and moved, before they are called.
 */
#include "phases/HQActChecks.h"

#include "model/HQCommand.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/UnitMove.h"

const char* SelectHQToActivateCheck(const TUnitRec* unit, int phasingSide) {
  if (unit->Side != phasingSide || unit->Type != UnitHQ) return "Must be a friendly HQ";
  if (unit->HQActive) return "HQ already activated";
  // Neither condition refuses alone: an HQ at 0 steps that is not disrupted may be activated, and
  // so may a disrupted one with steps left.
  if (unit->Steps == 0 && unit->HQDisrupted) return "Can't activate when disrupted";
  return nullptr;
}

int NeighbourDir(const THexPos& from, const THexPos& to) {
  for (int d = 1; d <= 6; ++d)
    if (GetAdjacentHex(from, static_cast<std::int16_t>(d)) == to) return d;
  return 0;
}

const char* DeployHexCheck(const TUnitRec* hq, const THexPos& hex, bool* overstack) {
  const int side = hq->Side;
  const THexRec& h = HexArray[hex.Col][hex.Row];
  if (h.Control != side) return "Hex must be friendly";
  if (h.Terrain & TerrainSea) return "Can't deploy into this terrain";
  if (h.Terrain & TerrainExitBox) return "Can't deploy into Exit Zones";
  if (side == SideSoviet && h.Country == CountryHungary && CurDate.Year == 1941)
    return "Can't enter Hungary in this scenario";
  // The direction is found before the hexside test because it is the index into HexSide of the
  // HQ's own hex; 0 must not get that far.
  const int dir = NeighbourDir(hq->Hex, hex);
  if (dir == 0) return "Must be an adjacent hex";
  if (HexArray[hq->Hex.Col][hq->Hex.Row].HexSide[dir] & HexsideImpassable) return "Can't deploy into this hex";
  const THexStack& st = HexStacks[hex.Col][hex.Row];
  if (st.Count[1 - side] > 0 || st.OverCount[1 - side] > 0) return "Can't deploy into a battle hex";
  TUnitRec probe = *hq;
  // With StackListMax units of its side already there, the HQ asks for room in the second list
  // instead of the first.
  probe.Overstacked = st.Count[side] >= StackListMax;
  if (!CanAddUnitToHex(&probe, hex)) return "Destination at stacking limit";
  if (IsRetreatMove(hq)) return "Can't retreat out of hex";
  *overstack = probe.Overstacked;
  return nullptr;
}

std::vector<TUnitRec*> GiveCommandFrom(const TUnitRec* hq) {
  std::vector<TUnitRec*> changed;
  const int side = hq->Side;
  for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
    TUnitRec& u = Units[side][i];
    if (u.Status != StatusOnMap || !IsOnMap(u.Hex) || u.InCommand) continue;
    // The plain distance is compared first, so the command trace runs only for units near enough
    // to gain from it.
    if (HexDistance(u.Hex, hq->Hex) > hq->HQValue) continue;
    u.InCommand = IsUnitInHQRange(&u, true);
    if (u.InCommand) changed.push_back(&u);
  }
  return changed;
}

std::vector<TUnitRec*> DropLostCommand(int side) {
  std::vector<TUnitRec*> changed;
  for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
    TUnitRec& u = Units[side][i];
    if (u.Status != StatusOnMap || !IsOnMap(u.Hex) || !u.InCommand) continue;
    // The trace is asked afresh, so a unit that another active HQ still reaches keeps its command.
    if (!IsUnitInHQRange(&u, true)) {
      u.InCommand = 0;
      changed.push_back(&u);
    }
  }
  return changed;
}
