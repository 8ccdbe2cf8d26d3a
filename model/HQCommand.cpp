/*
 * Decides whether an HQ of the unit's own side commands it, trying the side's HQ slots in order
 * until one qualifies. Inactive and supreme HQs are passed over. Exit boxes follow zone rules;
 * elsewhere a distance test is followed by a command trace through mvRoutine.
 */
#include "model/HQCommand.h"

#include "model/ExitZones.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"
#include "model/PathSearch.h"

namespace {
// Zone 0 stands for a hex that is no exit box, so the result also serves as a yes/no test.
int ZoneOfBox(const THexPos& hex) {
  return IsExitBoxTerrain(HexArray[hex.Col][hex.Row].BaseTerrain) ? FindExitZoneIndex(hex) : 0;
}
}  // namespace

bool IsUnitInHQRange(const TUnitRec* unit, bool noBox) {
  const int side = unit->Side;
  if (side < 0 || side > 1) return false;
  const int uz = ZoneOfBox(unit->Hex);
  if (uz && noBox) return false;
  const TSideRec& info = SideInfo[side];
  for (int i = info.FirstHQ; i <= info.LastHQ; ++i) {
    if (i < 1 || i >= UnitsPerSide) continue;
    const TUnitRec& hq = Units[side][i];
    if (!hq.HQActive || (hq.Flags & UnitFlagSupreme)) continue;
    const int hz = ZoneOfBox(hq.Hex);
    if (uz && hz) {
      if (uz == hz) return true;
      // An HQ value of 2 or more also covers the neighbouring zone numbers, so zone 4 reaches 3
      // and 5, but only within one edge group.
      if (hq.HQValue >= 2 && (hz == uz - 1 || hz == uz + 1) && ExitZones[hz].EdgeGroup == ExitZones[uz].EdgeGroup)
        return true;
    } else if (uz) {
      const THexPos inner = ExitZones[uz].Inner;
      if (hq.Hex == inner && !HexArray[inner.Col][inner.Row].Battle) return true;
    } else if (hz) {
      if (unit->Hex == ExitZones[hz].Inner && !noBox && !HexArray[hq.Hex.Col][hq.Hex.Row].Battle) return true;
    } else if (HexDistance(hq.Hex, unit->Hex) <= hq.HQValue) {
      TMoveRequest trace;
      trace.Mode = MoveCommandTrace;
      trace.Side = static_cast<std::uint16_t>(side);
      trace.Unit = unit->Uid;
      trace.Target = hq.Hex;
      trace.Points = static_cast<std::uint16_t>(hq.HQValue);
      mvRoutine(&trace, 0);
      if (trace.Result == MoveReached) return true;
    }
  }
  return false;
}
