#pragma once
// What the combat phase keeps while it runs: the battle table, the battle being fought, its dice and
// the payloads of the combat messages. The window and the combat rules share it, so the rules are
// plain functions that tests run without a window.

#include <cstdint>

#include "model/HexPos.h"
#include "model/HexStack.h"
#include "model/UnitRec.h"

// Combat modes (CombatMode and TCombatPhase::Mode).
constexpr std::int16_t CombatModeLocal = 0;    // Solitaire and both Interactive copies
constexpr std::int16_t CombatModeSelect = 1;   // PBEM performer: chooses the battles, rolls their dice
constexpr std::int16_t CombatModeResolve = 2;  // PBEM other copy: fights them with those dice
constexpr std::int16_t CombatModeReplay = 3;   // PBEM performer: replays the results

// States of the combat window (13 is not used).
enum CombatStateId : std::uint16_t {
  CombatStateNone = 0,
  CombatStatePickStrikeHQ = 1,
  CombatStatePickStrikeHex = 2,
  CombatStatePickBattle = 3,
  CombatStateConfirmAttack = 4,
  CombatStateAttack = 5,
  CombatStateGetHits = 6,
  CombatStateApplyHits = 7,
  CombatStateDefFire = 8,
  CombatStatePickRepulse = 9,
  CombatStateAttFire = 10,
  CombatStateWait = 11,
  CombatStateRemoteBattle = 12,
  CombatStatePickDefFire = 14,
  CombatStateWaitRepulse = 15,
  CombatStateWaitAttFire = 16,
  CombatStateRemoteAttFire = 17,
};

// Every battle needs a unit of each side, and a side has units 1..79: 79 battles at most.
constexpr int MaxBattles = UnitsPerSide - 1;
// Four 4-step units a side in the first lists plus the air strike's four: the most dice message 30
// can announce.
constexpr int MaxBattleDice = 4 + 2 * StackListMax * 4;
// A full first list repulsed, and four more that move up from the overstacked list.
constexpr int MaxRepulsed = 2 * StackListMax;

struct BattleRec {
  THexPos Hex;
  std::uint8_t Required = 0;
  std::uint16_t AttSide = 0;
  std::uint16_t DefSide = 0;
  std::uint16_t StrikeHQ = 0;  // unit index of the supporting HQ, 0 none
  std::uint8_t Supported = 0;
  std::int16_t Defence = 0;  // D: hits per defender step
  std::uint8_t RepulseOK = 0;
  std::uint8_t ForcedUnsupported = 0;
  std::int16_t Repulses = 0;
  std::int16_t DefHits = 0;
  std::int16_t AttHits = 0;
  std::uint8_t Done = 0;
  std::uint16_t DiceCount = 0;
  friend bool operator==(const BattleRec&, const BattleRec&) = default;
};

// Payloads of the combat messages, decoded.
struct TAirStrikeResultMsg {  // 31
  std::uint8_t Size = 0;
  std::uint8_t Firepower = 0;
  std::uint8_t Hits = 0;
};
struct TRepulseMsg {  // 32
  std::uint8_t Side = 0;
  std::uint8_t Uid = 0;
  THexPos To;  // col, row of the hex it goes back to
  std::uint8_t Absorbed = 0;
  std::uint8_t Eliminated = 0;
};
struct TStepLossMsg {  // 33
  std::uint8_t Side = 0;
  std::uint8_t Uid = 0;
  std::uint8_t Steps = 0;
};
struct TUnitFireMsg {  // 34
  std::uint8_t Side = 0;
  std::uint8_t Uid = 0;
  std::uint8_t Firepower = 0;
  std::uint8_t Hits = 0;
  std::uint8_t Repulses = 0;
};
struct TAirMarkMsg {  // 36
  std::uint8_t Size = 0;
  THexPos Hex;
};

struct TCombatState {
  std::int16_t CombatMode = CombatModeLocal;
  BattleRec BattleTbl[MaxBattles + 1] = {};  // 1..NumBattles; 0 unused
  std::int16_t NumBattles = 0;

  // The battle being fought.
  BattleRec* CurBattle = nullptr;
  THexPos BattleHex;
  TUnitRec* Repulsed[MaxRepulsed] = {};
  std::int16_t RepulsedCount = 0;
  std::uint8_t Fired[StackListMax] = {};
  std::uint8_t Dice[MaxBattleDice] = {};
  std::uint16_t DiceCount = 0;  // dice that came with the battle
  std::uint16_t DiceIndex = 0;

  // The message buffers, which the display routines read.
  TAirMarkMsg AirMarkBuf;
  TAirStrikeResultMsg AirStrikeBuf;
  TStepLossMsg StepLossBuf;
  TUnitFireMsg UnitFireBuf;
  TRepulseMsg RepulseBuf;
};
inline TCombatState gCombat;
inline auto& CombatMode = gCombat.CombatMode;
inline auto& BattleTbl = gCombat.BattleTbl;
inline auto& NumBattles = gCombat.NumBattles;
inline auto& AirMarkBuf = gCombat.AirMarkBuf;
inline auto& AirStrikeBuf = gCombat.AirStrikeBuf;
inline auto& StepLossBuf = gCombat.StepLossBuf;
inline auto& UnitFireBuf = gCombat.UnitFireBuf;
inline auto& RepulseBuf = gCombat.RepulseBuf;

// Back to no combat.
inline void ResetCombatState() {
  gCombat = TCombatState{};
}
