// The combat window's battles and modes: the battle table, the choice of battles, the messages of the
// other copy and the end of the phase.

#include "model/FireValues.h"
#include "model/GameHost.h"
#include "model/HQCommand.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "phases/CombatRules.h"
#include "platform/sys/Rand.h"

int InitCI() {
  NumBattles = 0;
  const bool noRepulseSeason =
      (CurDate.Year == 1941 && CurDate.Month == MonthJun) || Weather == WeatherSnow;
  for (std::int16_t row = 1; row <= MapRows; ++row) {
    for (std::int16_t col = 1; col <= MapCols; ++col) {
      const THexRec& h = HexArray[col][row];
      if (!h.Battle) continue;
      if (NumBattles >= MaxBattles) {
        // Every battle holds a unit of each side, so this only follows from damaged stacks.
        FatalError("InitCI", col, row);
        return NumBattles;
      }
      BattleRec& b = BattleTbl[++NumBattles];
      b = BattleRec{};
      b.Hex = {col, row};
      b.AttSide = static_cast<std::uint16_t>(PhasingSide);
      b.DefSide = static_cast<std::uint16_t>(NonPhasingSide);
      b.RepulseOK = noRepulseSeason ? 0 : 1;
      const THexStack& st = HexStacks[col][row];
      const int n = st.Count[PhasingSide] < 0 ? 0 : (st.Count[PhasingSide] > StackListMax ? StackListMax : st.Count[PhasingSide]);
      bool allStraight = n > 0;
      TUnitRec* last = nullptr;
      for (int i = 0; i < n; ++i) {
        TUnitRec& u = Units[PhasingSide][st.Ids[PhasingSide][i]];
        last = &u;
        if (u.NewBattle) {
          b.Required = 1;
          u.NewBattle = 0;
          if (!IsHexDirection(u.EntrySide)) {
            b.RepulseOK = 0;
            allStraight = false;
          } else {
            const std::uint16_t side = h.HexSide[u.EntrySide];
            if (!(side & HexsideRestricted)) b.RepulseOK = 0;
            if (!(side & HexsideStraight)) allStraight = false;
          }
        } else {
          b.RepulseOK = 0;
          allStraight = false;
        }
      }
      if (allStraight) b.RepulseOK = 1;
      b.Supported = last != nullptr && IsUnitInHQRange(last, false) ? 1 : 0;
      if (!b.Required && h.City >= 1 && h.City <= CityCount && (CityTable[h.City].Flags & CityFortress) &&
          h.Control == OtherSide)
        b.Required = 1;
    }
  }
  return NumBattles;
}

bool FindBattleIndex(const THexPos& hex, std::int16_t* index) {
  for (std::int16_t i = 1; i <= NumBattles; ++i)
    if (BattleTbl[i].Hex == hex) {
      *index = i;
      return true;
    }
  return false;
}

bool AllBattlesDone() {
  for (int i = 1; i <= NumBattles; ++i)
    if (!BattleTbl[i].Done) return false;
  return true;
}

bool RequiredBattlesDone() {
  for (int i = 1; i <= NumBattles; ++i)
    if (BattleTbl[i].Required && !BattleTbl[i].Done) return false;
  return true;
}

std::int16_t NextOfferableBattle(std::int16_t cursor) {
  if (NumBattles < 1) return 0;
  const bool requiredOnly = !RequiredBattlesDone();
  std::int16_t c = cursor;
  for (int step = 0; step < NumBattles; ++step) {
    c = c >= NumBattles || c < 1 ? 1 : static_cast<std::int16_t>(c + 1);
    const BattleRec& b = BattleTbl[c];
    if (!b.Done && (!requiredOnly || b.Required)) return c;
  }
  return 0;
}

void BeginBattle(BattleRec* battle) {
  gCombat.CurBattle = battle;
  gCombat.BattleHex = battle ? battle->Hex : THexPos{};
  for (auto& r : gCombat.Repulsed) r = nullptr;
  gCombat.RepulsedCount = 0;
  for (auto& f : gCombat.Fired) f = 0;
}

int BattleListCount(int side) {
  const THexPos& h = gCombat.BattleHex;
  if ((side != 0 && side != 1) || !IsOnMap(h)) return 0;
  const int n = HexStacks[h.Col][h.Row].Count[side];
  return n < 0 ? 0 : (n > StackListMax ? StackListMax : n);
}

TUnitRec* BattleListUnit(int side, int slot) {
  if (slot < 0 || slot >= BattleListCount(side)) return nullptr;
  const std::uint16_t id = HexStacks[gCombat.BattleHex.Col][gCombat.BattleHex.Row].Ids[side][slot];
  if (id == 0 || id >= UnitsPerSide) return nullptr;
  return &Units[side][id];
}

void RollBattleDice() {
  int count = 4;
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < BattleListCount(side); ++i) {
      const TUnitRec* u = BattleListUnit(side, i);
      if (u && u->Steps > 0) count += u->Steps;
    }
  if (count > MaxBattleDice) count = MaxBattleDice;
  for (int i = 0; i < count; ++i) {
    const int high = (rand() % 256) & ~7;
    gCombat.Dice[i] = static_cast<std::uint8_t>(high + rand() % 6 + 1);
  }
  gCombat.DiceCount = static_cast<std::uint16_t>(count);
  gCombat.DiceIndex = 0;
}
