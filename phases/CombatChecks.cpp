/*
 * Judges clicks in the combat window against the current battles, exit zones and unit lists, and
 * answers with a refusal text or null. The tests run in order, and the first that fails picks the
 * text. The checks that find a battle or a list slot write it through a pointer only on success,
 * so the caller must test the answer before using it.
 */
#include "phases/CombatChecks.h"

#include "model/ExitZones.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"
#include "phases/CombatRules.h"

namespace {

// 0 means no exit zone, which the zone tests in PickAirStrikeHexCheck rely on.
int ZoneOf(const THexPos& hex) {
  return IsOnMap(hex) && IsExitBoxTerrain(HexArray[hex.Col][hex.Row].BaseTerrain) ? FindExitZoneIndex(hex) : 0;
}

bool IsBattleHex(const THexPos& hex) {
  return IsOnMap(hex) && HexArray[hex.Col][hex.Row].Battle;
}

constexpr const char* NoExitZone = "Can't command into this Exit Zone";

}  // namespace

const char* PickBattleHexCheck(const THexPos& hex, std::int16_t mode, std::int16_t* index) {
  std::int16_t i = 0;
  if (!FindBattleIndex(hex, &i)) return "Not a valid battle hex";
  if (BattleTbl[i].Done) return mode == 1 ? "Battle already selected" : "Battle already fought";
  *index = i;
  return nullptr;
}

const char* PickAirStrikeHQCheck(const TUnitRec* unit) {
  if (!unit || unit->Side != PhasingSide) return "Must be a friendly, activated HQ";
  if (unit->Type != UnitHQ) return "Must be an activated HQ unit";
  if (!unit->HQActive) return "HQ not activated";
  if (unit->AirStrike) return "Air strike already allocated";
  return nullptr;
}

const char* PickAirStrikeHexCheck(const TUnitRec* hq, const THexPos& hex, std::int16_t* index) {
  if (!IsBattleHex(hex)) return "Not a battle hex";
  std::int16_t i = 0;
  if (!FindBattleIndex(hex, &i)) return "Not a valid battle hex";
  if (BattleTbl[i].StrikeHQ != 0) return "Only one air strike per battle";
  if (HexDistance(hq->Hex, hex) > hq->HQValue) return "Out of range of HQ";
  const int bz = ZoneOf(hex);
  const int hz = ZoneOf(hq->Hex);
  // From outside, an HQ reaches into a zone only from that zone's Inner hex, and not while a
  // battle is there.
  if (bz && !hz) {
    const THexPos inner = ExitZones[bz].Inner;
    if (!(hq->Hex == inner) || IsBattleHex(inner)) return NoExitZone;
  } else if (bz && hz && bz != hz) {
    // The zones must be neighbours by index in the same EdgeGroup: from zone 4, zones 3 and 5 can
    // qualify, 6 can't.
    if (!((bz == hz - 1 || bz == hz + 1) && hq->HQValue >= 2 && ExitZones[bz].EdgeGroup == ExitZones[hz].EdgeGroup))
      return NoExitZone;
  } else if (hz && !bz) {
    // Out of a zone, an HQ supports only the Inner hex, and only if its own hex has no battle.
    if (!(hex == ExitZones[hz].Inner) || IsBattleHex(hq->Hex)) return "Can' support battle in this hex";
  }
  *index = i;
  return nullptr;
}

const char* RepulsePickCheck(const TUnitRec* unit) {
  const int side = PhasingSide;
  bool inList = false;
  for (int i = 0; i < BattleListCount(side); ++i)
    if (BattleListUnit(side, i) == unit) inList = true;
  const TUnitRec* weakest = GWeakU();
  // Ties pass: any attacker in the list with as few steps as GWeakU's unit may be picked.
  if (!inList || !weakest || unit->Steps > weakest->Steps) return "Must be weakest unit";
  return nullptr;
}

const char* LossPickCheck(const TUnitRec* unit, int side) {
  const TUnitRec* must = UnitToTakeLoss(side);
  if (!must || !IsInBattle(unit, side) || unit->Steps < must->Steps) return "Must be strongest unit";
  // While the side has units in the hex, a repulsed one takes no loss.
  if (BattleListCount(side) > 0 && unit->Hex != gCombat.BattleHex) return "Must be strongest unit";
  return nullptr;
}

const char* FirePickCheck(const TUnitRec* unit, int side, int* slot) {
  for (int i = 0; i < BattleListCount(side); ++i)
    if (BattleListUnit(side, i) == unit) {
      // Fired runs parallel to the battle list, so the slot is the list position.
      if (gCombat.Fired[i]) return "Already fired";
      *slot = i;
      return nullptr;
    }
  return "";
}
