#pragma once
// The combat messages between the two copies: their payloads field by field, and the checks of what
// arrives against this copy's battle. Every decoder takes the exact length and returns null when the
// payload is sound, else what is wrong with it; nothing changes either way.

#include <cstddef>
#include <cstdint>

#include "model/MoveMessages.h"
#include "phases/CombatState.h"

constexpr std::uint16_t MsgBattle = 30, MsgAirStrikeResult = 31, MsgRepulse = 32, MsgStepLoss = 33, MsgUnitFire = 34,
                        MsgDieRolls = 35, MsgAirStrikeMark = 36, MsgCombatDone = 37;
constexpr std::uint16_t MsgBattleLen = 16, MsgAirStrikeResultLen = 4, MsgRepulseLen = 6, MsgStepLossLen = 4,
                        MsgUnitFireLen = 6, MsgAirStrikeMarkLen = 3, MsgCombatDoneLen = 2;

void EncodeBattleMsg(const BattleRec& b, std::uint8_t out[MsgBattleLen]);
void EncodeAirStrikeResultMsg(const TAirStrikeResultMsg& m, std::uint8_t out[MsgAirStrikeResultLen]);
void EncodeRepulseMsg(const TRepulseMsg& m, std::uint8_t out[MsgRepulseLen]);
void EncodeStepLossMsg(const TStepLossMsg& m, std::uint8_t out[MsgStepLossLen]);
void EncodeUnitFireMsg(const TUnitFireMsg& m, std::uint8_t out[MsgUnitFireLen]);
void EncodeAirMarkMsg(const TAirMarkMsg& m, std::uint8_t out[MsgAirStrikeMarkLen]);

// 30: a battle hex of this map, the sides of this turn, no strike or an activated HQ of the phasing
// side, flags 0 or 1, D 1 to 3, no hits yet, and dice only in PBEM (at most MaxBattleDice).
const char* DecodeBattleMsg(const std::uint8_t* data, std::size_t len, std::int16_t mode, BattleRec* out);
// 35 after a 30 in the resolver: exactly the announced count, every die 1 to 6.
const char* CheckDieRolls(const std::uint8_t* data, std::size_t len, std::uint16_t count);

// The rest are checked against the current battle (gCombat.CurBattle and BattleHex).
// 31: the strike of the battle's HQ: its size and firepower, hits at most the size.
const char* DecodeAirStrikeResultMsg(const std::uint8_t* data, std::size_t len, TAirStrikeResultMsg* out);
// 34: a unit of the firing side in the battle's list with its firepower here, hits at most its steps,
// repulses at most the attackers and none where the rules give none.
const char* DecodeUnitFireMsg(const std::uint8_t* data, std::size_t len, bool defender, TUnitFireMsg* out);
// 32: an attacker of the battle, going back where this copy would send it, absorbing what it would.
const char* DecodeRepulseMsg(const std::uint8_t* data, std::size_t len, TRepulseMsg* out);
// 33: a unit of the losing side in the battle that the loss rule lets take the loss, with the steps
// the rule gives for the pending hits.
const char* DecodeStepLossMsg(const std::uint8_t* data, std::size_t len, int side, int hits, int divisor,
                              TStepLossMsg* out);
// 36: a hex on the map.
const char* DecodeAirMarkMsg(const std::uint8_t* data, std::size_t len, TAirMarkMsg* out);
// 11, the resolver's pursuit fire echoed into the replay: a phasing unit on the map, 1 to its steps.
const char* DecodePursuitEchoMsg(const std::uint8_t* data, std::size_t len, TPursuitFireMsg* out);
