#include "comms/GameMessages.h"

#include <iterator>

namespace {

constexpr TMsgKind Kinds[] = {
    {MsgChat, "MsgChat", 0, MaxChatText, RouteMoveFile, false},  // the session's chat has its own frame
    {11, "MsgPursuitFire", 4, 4, RouteBoth, true},
    {12, "MsgUnitMove", 42, 42, RouteBoth, false},
    {MsgWeatherRoll, "MsgWeatherRoll", 2, 2, RouteBoth, true},
    // Never sent by this version; a copy that gets one says the versions differ.
    {MsgOldScenData, "MsgOldScenData", 1, MaxGameMsgData, RouteSession, false},
    {MsgScenData, "MsgScenData", 8, 8 + MaxChatText, RouteBoth, true},
    {MsgGameSaved, "MsgGameSaved", 2, 2, RouteBoth, false},
    {MsgUnitPlaced, "MsgUnitPlaced", 4, 4, RouteBoth, false},
    {MsgAdjustedUnits, "MsgAdjustedUnits", 3, 161, RouteBoth, true},
    {MsgSetup, "MsgSetup", 240, 240, RouteBoth, true},
    {MsgDeployDone, "MsgDeployDone", 2, 2, RouteBoth, false},
    {MsgHQActivated, "MsgHQActivated", 6, 6, RouteBoth, false},
    {MsgHQActDone, "MsgHQActDone", 2, 2, RouteBoth, false},
    {MsgMoveDone, "MsgMoveDone", 2, 2, RouteBoth, false},
    {MsgMobDone, "MsgMobDone", 2, 2, RouteBoth, false},
    {MsgBattle, "MsgBattle", 16, 16, RouteBoth, true},
    {MsgAirStrikeResult, "MsgAirStrikeResult", 4, 4, RouteBoth, true},
    {MsgRepulse, "MsgRepulse", 6, 6, RouteBoth, true},
    {MsgStepLoss, "MsgStepLoss", 4, 4, RouteBoth, true},
    {MsgUnitFire, "MsgUnitFire", 6, 6, RouteBoth, true},
    {MsgDieRolls, "MsgDieRolls", 1, MaxMoveRecordData, RouteMoveFile, false},
    {MsgAirStrikeMark, "MsgAirStrikeMark", 3, 3, RouteBoth, false},
    {MsgCombatDone, "MsgCombatDone", 2, 2, RouteBoth, false},
    {MsgAugment, "MsgAugment", 4, 4, RouteBoth, false},
    {MsgCadreBuilt, "MsgCadreBuilt", 4, 4, RouteBoth, false},
    {MsgReinforcement, "MsgReinforcement", 4, 4, RouteBoth, false},
    {MsgProdDone, "MsgProdDone", 2, 2, RouteBoth, false},
    {MsgSupplyResult, "MsgSupplyResult", 2, 2, RouteBoth, true},
    {MsgUndoMove, "MsgUndoMove", 25, 25, RouteBoth, false},
    {MsgUndoHQAct, "MsgUndoHQAct", 13, 13, RouteBoth, false},
};

}  // namespace

const TMsgKind* FindMsgKind(std::uint16_t type) {
  for (const TMsgKind& k : Kinds)
    if (k.Type == type) return &k;
  return nullptr;
}

bool MsgFits(std::uint16_t type, std::uint16_t length, MsgRoute route) {
  const TMsgKind* k = FindMsgKind(type);
  if (!k || !(k->Routes & route)) return false;
  if (length < k->MinLen || length > k->MaxLen) return false;
  return route != RouteMoveFile || length <= MaxMoveRecordData;
}

const char* MsgName(std::uint16_t type) {
  if (type == MsgAck) return "MsgAck";
  if (type == MsgNak) return "MsgNak";
  const TMsgKind* k = FindMsgKind(type);
  return k ? k->Name : "unknown";
}
