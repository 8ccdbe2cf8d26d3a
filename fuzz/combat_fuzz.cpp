// The combat messages from the other copy, decoded and checked against a small battle: the first byte
// picks the message kind (30 to 36, or 11), the rest is its payload. None may crash or read past the
// payload, and a payload that passes must hold what this copy's battle allows.

#include <cstdint>
#include <cstdlib>

#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "phases/CombatMessages.h"
#include "phases/CombatRules.h"

namespace {

// Fills the record in Units first and enters the unit on the hex last, so AUHex gets a complete
// unit. Steps and MaxSteps start equal.
void Place(int side, int id, THexPos hex, std::uint16_t type, int steps) {
  TUnitRec& u = Units[side][id];
  u.Side = static_cast<std::uint16_t>(side);
  u.Uid = static_cast<std::uint16_t>(id);
  u.Type = type;
  u.Steps = u.MaxSteps = static_cast<std::int16_t>(steps);
  u.EntrySide = DirN;
  AUHex(&u, hex);
}

// The grid is filled before units are placed, and the battle record before the battle begins. Both
// sides share hex 8,8, with four more Germans in the hex next to it.
void SetUpBattle() {
  ResetModelState();
  ResetCombatState();
  SetMapBounds(MapCols, MapRows);
  for (std::int16_t c = 1; c <= MapCols; ++c)
    for (std::int16_t r = 1; r <= MapRows; ++r) {
      THexRec& h = HexArray[c][r];
      h.BaseTerrain = h.Terrain = TerrainClear;
      for (std::int16_t d = 1; d <= 6; ++d) {
        const THexPos n = GetAdjacentHex({c, r}, d);
        // A neighbour beyond the map edge is stored as the default THexPos, not as an off-map
        // coordinate.
        h.Neighbor[d] = IsOnMap(n) ? n : THexPos{};
        h.HexSide[d] = HexsideClear;
      }
    }
  PhasingSide = SideGerman;
  NonPhasingSide = SideSoviet;
  const THexPos hex{8, 8};
  Place(SideSoviet, 1, hex, UnitInfantry, 3);
  Place(SideSoviet, 2, hex, UnitHQ, 1);
  Place(SideGerman, 1, hex, UnitArmor, 4);
  Place(SideGerman, 2, hex, UnitInfantry, 2);
  // Takes the hex from the neighbour table, so the loop above must have run first; the ids are 10
  // to 13.
  for (int i = 0; i < 4; ++i) Place(SideGerman, 10 + i, HexArray[hex.Col][hex.Row].Neighbor[DirN], UnitInfantry, 2);
  Place(SideGerman, 52, {8, 6}, UnitHQ, 2);
  Units[SideGerman][52].HQActive = 1;
  Units[SideGerman][52].HQValue = 3;
  InitCI();
  BattleTbl[1].Defence = 2;
  BattleTbl[1].RepulseOK = 1;
  BattleTbl[1].StrikeHQ = 52;
  BattleTbl[1].AttHits = 3;
  BeginBattle(&BattleTbl[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The battle is built once and shared by later inputs, since the cases decode messages without
  // applying them.
  static bool ready = false;
  if (!ready) {
    SetUpBattle();
    ready = true;
  }
  if (size < 1) return 0;
  const std::uint8_t kind = data[0];
  const std::uint8_t* p = data + 1;
  const std::size_t n = size - 1;
  switch (kind) {
    case 30: {
      BattleRec b;
      // The mode comes from the caller, so each of 0 to 3 is tried. The fields are checked only
      // when the decoder accepts, which it shows by a false or null result.
      for (std::int16_t mode = 0; mode <= 3; ++mode)
        if (!DecodeBattleMsg(p, n, mode, &b) && (b.Defence < 1 || b.Defence > 3 || b.DiceCount > MaxBattleDice))
          std::abort();
      break;
    }
    case 35:
      CheckDieRolls(p, n, static_cast<std::uint16_t>(n));
      break;
    case 31: {
      TAirStrikeResultMsg m;
      if (!DecodeAirStrikeResultMsg(p, n, &m) && m.Hits > m.Size) std::abort();
      break;
    }
    case 32: {
      TRepulseMsg m;
      // Side and Uid index Units only after the decoder has accepted them.
      if (!DecodeRepulseMsg(p, n, &m) && m.Absorbed > Units[m.Side][m.Uid].Steps) std::abort();
      break;
    }
    case 33: {
      TStepLossMsg m;
      // Five bounds the loss times the divisor: with divisor 2, a loss of 2 counts 4 and passes,
      // while 3 counts 6 and aborts.
      for (int side = 0; side < 2; ++side)
        for (int divisor = 1; divisor <= 3; ++divisor)
          if (!DecodeStepLossMsg(p, n, side, 5, divisor, &m) && (m.Steps < 1 || m.Steps * divisor > 5)) std::abort();
      break;
    }
    case 34: {
      TUnitFireMsg m;
      for (bool defender : {true, false})
        if (!DecodeUnitFireMsg(p, n, defender, &m) && m.Hits > Units[m.Side][m.Uid].Steps) std::abort();
      break;
    }
    case 36: {
      TAirMarkMsg m;
      if (!DecodeAirMarkMsg(p, n, &m) && !IsOnMap(m.Hex)) std::abort();
      break;
    }
    case 11: {
      TPursuitFireMsg m;
      DecodePursuitEchoMsg(p, n, &m);
      break;
    }
    default:
      break;
  }
  return 0;
}
