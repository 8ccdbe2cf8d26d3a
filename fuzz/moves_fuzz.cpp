// Moves from the other copy and requests to the path search: the unit-move and pursuit-fire messages
// decoded and played on a small board, and path searches of any mode, side, unit, target and points.
// None may crash, overrun the path or leave a unit on no hex.

#include <cstdint>
#include <cstdlib>

#include "fuzz/support/Placement.h"
#include "model/ExitZones.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/MoveMessages.h"
#include "model/PathSearch.h"
#include "model/PursuitFire.h"
#include "model/Supply.h"
#include "model/UnitMove.h"

namespace {

void SetUpBoard() {
  ResetModelState();
  SetMapBounds(MapCols, MapRows);
  for (int c = 1; c <= MapCols; ++c)
    for (int r = 1; r <= MapRows; ++r) {
      THexRec& h = HexArray[c][r];
      h.BaseTerrain = h.Terrain = (c + r) % 5 == 0 ? TerrainMarsh : TerrainClear;
      h.Control = c < 14 ? SideGerman : SideSoviet;
      for (int d = 1; d <= 6; ++d) {
        h.Neighbor[d] = GetAdjacentHex({static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)}, static_cast<std::int16_t>(d));
        // Railways as the real map has them: lines with a few junctions, not a rail in every hexside
        // (the rail search is exhaustive, and on a full grid of rails it tries millions of paths).
        const bool rail = d == DirN || d == DirS || (r % 6 == 0 && (d == DirNE || d == DirSE));
        h.HexSide[d] = HexsideClear | (rail ? HexsideRail : 0) | ((c * d) % 7 == 0 ? HexsideRestricted : 0);
      }
    }
  for (int z = 1; z <= ExitZoneCount; ++z) {
    THexRec& b = HexArray[ExitZones[z].Box.Col][ExitZones[z].Box.Row];
    b.BaseTerrain = b.Terrain = TerrainExitBox;
    ExitZones[z].Holder = ExitZones[z].Owner;
  }
  for (int s = 0; s < 2; ++s) {
    SideInfo[s].UnitCount = 12;
    SideInfo[s].FirstHQ = 11;
    SideInfo[s].LastHQ = 12;
    for (int i = 1; i <= 12; ++i) {
      TUnitRec& u = Units[s][i];
      u.Side = static_cast<std::uint16_t>(s);
      u.Uid = static_cast<std::uint16_t>(i);
      u.Type = i >= 11 ? UnitHQ : static_cast<std::uint16_t>(UnitInfantry + i % 5);
      u.Steps = u.MaxSteps = static_cast<std::int16_t>(1 + i % 3);
      u.Engaged = i % 2;
      // Both sides meet in column 14; German unit 1 waits off the map.
      if (s == SideGerman && i == 1) continue;
      AUHex(&u, {static_cast<std::int16_t>(s ? 13 + (i % 2) : 14 + (i % 3)), static_cast<std::int16_t>(2 + 2 * (i % 10))});
    }
  }
  CalcRailSupply(SideSoviet);
  CalcRailSupply(SideGerman);
  LocalSide = SideSoviet;
  OtherSide = SideGerman;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  SetUpBoard();
  srand(data[0]);
  const std::uint8_t* body = data + 1;
  const std::size_t len = size - 1;
  switch (data[0] % 3) {
    case 0: {
      TMoveRequest q;
      if (DecodeUnitMoveMsg(body, len, &q)) ExecuteUnitMove(&q, nullptr);
      break;
    }
    case 1: {
      TPursuitFireMsg m;
      if (DecodePursuitFireMsg(body, len, &m)) PursuitFireAndCapture(&Units[m.Side][m.Unit], m.Hits);
      break;
    }
    default: {
      if (len < 8) return 0;
      TMoveRequest q;
      q.Mode = body[0];
      q.Side = body[1] % 2;
      q.Unit = body[2];
      q.Target = {static_cast<std::int16_t>(body[3] % 32), static_cast<std::int16_t>(body[4] % 32)};
      q.Points = body[5];
      if (q.Unit >= 1 && q.Unit < UnitsPerSide) Units[q.Side][q.Unit].MovePoints = body[6];
      mvRoutine(&q, body[7]);
      if (q.PathLen > MoveDepthMax) std::abort();
      if (q.Result == MoveReached && q.PathLen > 0) {
        TMoveRequest played = q;
        ExecuteUnitMove(&played, nullptr);
      }
      break;
    }
  }
  fuzzboard::CheckPlaced();
  return 0;
}
