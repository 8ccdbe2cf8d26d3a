/*
 * Answers questions about a message type from one constant table: its name, the data lengths it
 * may have and the routes it may take. FindMsgKind does the lookup, and MsgFits and MsgName build
 * on it, so a new row is known to all three at once. Nothing here changes at run time.
 */
#include "comms/GameMessages.h"

#include <iterator>

namespace {

// The columns are type, name, shortest and longest data length, routes, and whether the sender
// waits. Equal lengths mean a fixed size. A type may stand here only once, because the search
// stops at the first match.
constexpr TMsgKind Kinds[] = {
    {MsgChat, "MsgChat", 0, MaxChatText, RouteMoveFile, false},  // the session's chat has its own frame
    {11, "MsgPursuitFire", 4, 4, RouteBoth, true},
    {12, "MsgUnitMove", 42, 42, RouteBoth, false},
    {13, "MsgWeatherRoll", 2, 2, RouteBoth, true},
    // Never sent by this version; a copy that gets one says the versions differ.
    {15, "MsgOldScenData", 1, MaxGameMsgData, RouteSession, false},
    {16, "MsgScenData", 8, 8 + MaxChatText, RouteBoth, true},
    {18, "MsgGameSaved", 2, 2, RouteBoth, false},
    {20, "MsgUnitPlaced", 4, 4, RouteBoth, false},
    {21, "MsgAdjustedUnits", 3, 161, RouteBoth, true},
    {22, "MsgSetup", 240, 240, RouteBoth, true},
    {23, "MsgDeployDone", 2, 2, RouteBoth, false},
    {25, "MsgHQActivated", 6, 6, RouteBoth, false},
    {26, "MsgHQActDone", 2, 2, RouteBoth, false},
    {27, "MsgMoveDone", 2, 2, RouteBoth, false},
    {28, "MsgMobDone", 2, 2, RouteBoth, false},
    {30, "MsgBattle", 16, 16, RouteBoth, true},
    {31, "MsgAirStrikeResult", 4, 4, RouteBoth, true},
    {32, "MsgRepulse", 6, 6, RouteBoth, true},
    {33, "MsgStepLoss", 4, 4, RouteBoth, true},
    {34, "MsgUnitFire", 6, 6, RouteBoth, true},
    {35, "MsgDieRolls", 1, MaxMoveRecordData, RouteMoveFile, false},
    {36, "MsgAirStrikeMark", 3, 3, RouteBoth, false},
    {37, "MsgCombatDone", 2, 2, RouteBoth, false},
    {40, "MsgAugment", 4, 4, RouteBoth, false},
    {41, "MsgCadreBuilt", 4, 4, RouteBoth, false},
    {42, "MsgReinforcement", 4, 4, RouteBoth, false},
    {43, "MsgProdDone", 2, 2, RouteBoth, false},
    {45, "MsgSupplyResult", 2, 2, RouteBoth, true},
    {50, "MsgUndoMove", 25, 25, RouteBoth, false},
    {51, "MsgUndoHQAct", 13, 13, RouteBoth, false},
};

}  // namespace

const TMsgKind* FindMsgKind(std::uint16_t type) {
  for (const TMsgKind& k : Kinds)
    if (k.Type == type) return &k;
  return nullptr;
}

// Expects a single route: RouteBoth would match a row that allows either one and would skip the
// move-file limit. Type 21 with 161 bytes fits; with 2 bytes it falls below its minimum of 3.
bool MsgFits(std::uint16_t type, std::uint16_t length, MsgRoute route) {
  const TMsgKind* k = FindMsgKind(type);
  if (!k || !(k->Routes & route)) return false;
  if (length < k->MinLen || length > k->MaxLen) return false;
  // A move-file record has one byte for its length, so this limit holds whatever MaxLen a row
  // gives.
  return route != RouteMoveFile || length <= MaxMoveRecordData;
}

const char* MsgName(std::uint16_t type) {
  // The two answers have no row in the table, so they are named before the lookup.
  if (type == MsgAck) return "MsgAck";
  if (type == MsgNak) return "MsgNak";
  const TMsgKind* k = FindMsgKind(type);
  return k ? k->Name : "unknown";
}
