// The take-back message from the other copy: the 25 bytes decoded and checked against the move this
// copy replayed last, on a small board after a land, rail or sea move of the other side. A message
// that passes takes the move back; none may crash, count below zero or leave a unit on no hex.

#include <cstdint>
#include <cstdlib>

#include "model/ExitZones.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/UnitMove.h"
#include "phases/MoveChecks.h"
#include "phases/MoveTakeBack.h"

namespace {

THexPos Hex(int c, int r) {
  return {static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
}

void SetUpBoard() {
  ResetModelState();
  SetMapBounds(MapCols, MapRows);
  for (int c = 1; c <= MapCols; ++c)
    for (int r = 1; r <= MapRows; ++r) {
      THexRec& h = HexArray[c][r];
      h.BaseTerrain = h.Terrain = TerrainClear;
      h.Control = SideGerman;
      for (int d = 1; d <= 6; ++d) {
        h.Neighbor[d] = GetAdjacentHex(Hex(c, r), static_cast<std::int16_t>(d));
        h.HexSide[d] = HexsideClear | (d == DirS || d == DirN ? HexsideRail : 0);
      }
      SupplyMap[c][r][SideGerman] = SupplyRail;
    }
  for (int z = 1; z <= ExitZoneCount; ++z) {
    THexRec& b = HexArray[ExitZones[z].Box.Col][ExitZones[z].Box.Row];
    b.BaseTerrain = b.Terrain = TerrainExitBox;
  }
  for (int city : {CityOdessa, CitySevastopol}) HexArray[CityTable[city].Hex.Col][CityTable[city].Hex.Row].City = city;
  for (int s = 0; s < 2; ++s) {
    SideInfo[s].UnitCount = 6;
    for (int i = 1; i <= 6; ++i) {
      TUnitRec& u = Units[s][i];
      u.Side = static_cast<std::uint16_t>(s);
      u.Uid = static_cast<std::uint16_t>(i);
      u.Type = UnitInfantry;
      u.Steps = u.MaxSteps = 2;
      u.MovePoints = 2;
    }
  }
  AUHex(&Units[SideGerman][1], Hex(10, 10));
  AUHex(&Units[SideGerman][2], Hex(10, 10));
  AUHex(&Units[SideGerman][3], CityTable[CityOdessa].Hex);
  AUHex(&Units[SideSoviet][1], Hex(20, 20));
  LocalSide = SideSoviet;
  OtherSide = SideGerman;
  PhasingSide = SideGerman;
}

void CheckPlaced() {
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= SideInfo[s].UnitCount; ++i) {
      const TUnitRec& u = Units[s][i];
      if (u.Status != StatusOnMap || !IsOnMap(u.Hex)) continue;
      const THexStack& st = HexStacks[u.Hex.Col][u.Hex.Row];
      const int n = u.Overstacked ? st.OverCount[s] : st.Count[s];
      const std::uint16_t* ids = u.Overstacked ? st.Ids[!s] : st.Ids[s];
      bool found = false;
      for (int k = 0; k < n && k < StackListMax; ++k) found = found || ids[k] == u.Uid;
      if (!found) std::abort();
    }
  for (int c = 0; c <= CityCount; ++c)
    if (PortUses[c] < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  SetUpBoard();
  // The move replayed first: 0 land, 1 rail, 2 sea.
  TMoveRequest q;
  q.Side = SideGerman;
  const int kind = data[0] % 3;
  q.Unit = kind == 2 ? 3 : 1;
  q.Mode = static_cast<std::uint32_t>(kind);
  const THexPos from = Units[SideGerman][q.Unit].Hex;
  q.Target = kind == 2 ? CityTable[CitySevastopol].Hex : Hex(10, kind == 1 ? 12 : 11);
  q.PathLen = static_cast<std::uint16_t>(kind == 1 ? 2 : 1);
  q.Path[0] = from;
  q.Path[1] = kind == 1 ? Hex(10, 11) : q.Target;
  q.Path[2] = q.Target;
  TMoveRecord last;
  if (!CheckReplayedMove(q, TReplayKind::Movement)) {
    RecordReplayedMove(q, &last);
    if (ExecuteUnitMove(&q, &last.Undo)) CountReplayedMove(q, TReplayKind::Movement, &last);
  }
  TMoveUndoRec msg;
  if (DecodeUndoMoveMsg(data + 1, size - 1, &msg) && !CheckUndoMoveMsg(msg, last.Undo)) {
    TakeBackUnitMove(last, false);
    // What passed names the start this copy saw: the unit is back there.
    if (!(Units[SideGerman][q.Unit].Hex == from)) std::abort();
  }
  CheckPlaced();
  return 0;
}
