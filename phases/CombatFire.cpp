// The combat window's fire: the start of a battle, the air strike, the defender and attacker fire
// segments on both chains, and how dice become hits and repulses.

#include <cstdio>

#include "model/Dice.h"
#include "model/FireValues.h"
#include "model/HexGeometry.h"
#include "model/MapTables.h"
#include "model/ModelState.h"
#include "phases/CombatRules.h"

int RollHit(int firepower, std::int16_t* repulses) {
  int die;
  if (CombatMode == CombatModeResolve && gCombat.DiceIndex < gCombat.DiceCount) {
    die = gCombat.Dice[gCombat.DiceIndex++] & 7;
  } else {
    // Past the pre-rolled dice (units moved up mid-battle) the resolver rolls its own: the replay
    // takes results, not dice, so the copies still agree.
    die = RollDie();
  }
  if (die <= 2 && firepower >= 1 && repulses) ++*repulses;
  switch (firepower) {
    case 1: return die == 6;
    case 2: return die >= 5;
    case 3: return die >= 4;
    default: return 0;
  }
}

int AirStrikeSize(const TUnitRec* hq) {
  if (!hq) return 0;
  const int v = hq->HQValue < 0 ? 0 : hq->HQValue;
  return (hq->Flags & UnitFlagSupreme) ? v / 2 : v;
}

const char* FirepowerText(int firepower) {
  switch (firepower) {
    case 1: return "SF";
    case 2: return "DF";
    case 3: return "TF";
    default: return "XX";
  }
}

void GetBattleName(const THexPos& hex, char* out, std::size_t size) {
  const int city = IsOnMap(hex) ? HexArray[hex.Col][hex.Row].City : 0;
  if (city >= 1 && city <= CityCount) {
    std::snprintf(out, size, "Battle of %.16s", CityTable[city].Name);
    return;
  }
  int best = 0;
  int bestDist = 999;
  for (int c = 1; c <= CityCount; ++c) {
    const int d = HexDistance(hex, CityTable[c].Hex);
    if (d < bestDist || (d == bestDist && (CityTable[c].Flags & CityMajor))) {
      best = c;
      bestDist = d;
    }
  }
  std::snprintf(out, size, "Battle near %.16s", best ? CityTable[best].Name : "");
}

void DefenceText(int defence, bool supported, char* out, std::size_t size) {
  std::snprintf(out, size, "Defender: D%d%s", defence, supported ? "" : " (Unsupported)");
}

void FireResultLines(const TUnitRec* unit, int firepower, int hits, int repulses, int divisor, char* line1,
                     char* line2, std::size_t size) {
  std::snprintf(line1, size, "%.*s firing %dx%s", static_cast<int>(UnitNameOf(*unit).size()),
                UnitNameOf(*unit).data(), unit->Steps, FirepowerText(firepower));
  const char* part = divisor == 2 ? " half-" : divisor >= 3 ? " third-" : " ";
  const char* noun = hits == 1 ? "hit " : "hits ";
  if (repulses > 0)
    std::snprintf(line2, size, "Res: %d%s%s%d Repulsed", hits, part, noun, repulses);
  else
    std::snprintf(line2, size, "Results: %d%s%s", hits, part, noun);
}

void AirStrikeLines(int size, int firepower, int hits, int defence, char* line1, char* line2,
                    std::size_t bufSize) {
  std::snprintf(line1, bufSize, "Air strike %dx%s", size, FirepowerText(firepower));
  const char* part = defence == 2 ? " half-" : defence < 3 ? " " : " third-";
  std::snprintf(line2, bufSize, "Results: %d%shit%s", hits, part, hits == 1 ? "" : "s");
}

int CappedRepulses(const TUnitRec* firer, int scored) {
  const BattleRec* b = gCombat.CurBattle;
  if (!firer || firer->Type == UnitHQ || !b || !b->RepulseOK || scored < 0) return 0;
  const int attackers = BattleListCount(b->AttSide);
  return scored < attackers ? scored : attackers;
}
