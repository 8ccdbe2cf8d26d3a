#pragma once
// The kinds of game message the two copies exchange: the type, the lengths a message of the kind may
// have, and where it may travel (over the session, in a move file). Every frame and every move-file
// record from the other copy is held against this table before anything reads its data.

#include <cstdint>

constexpr std::uint16_t MsgChat = 0;
constexpr std::uint16_t MsgAck = 1;
constexpr std::uint16_t MsgNak = 2;
constexpr std::uint16_t MsgWeatherRoll = 13;
constexpr std::uint16_t MsgOldScenData = 15;
constexpr std::uint16_t MsgScenData = 16;
constexpr std::uint16_t MsgGameSaved = 18;
constexpr std::uint16_t MsgUnitPlaced = 20;
constexpr std::uint16_t MsgAdjustedUnits = 21;
constexpr std::uint16_t MsgSetup = 22;
constexpr std::uint16_t MsgDeployDone = 23;
constexpr std::uint16_t MsgHQActivated = 25;
constexpr std::uint16_t MsgHQActDone = 26;
constexpr std::uint16_t MsgMoveDone = 27;
constexpr std::uint16_t MsgMobDone = 28;
constexpr std::uint16_t MsgBattle = 30;
constexpr std::uint16_t MsgAirStrikeResult = 31;
constexpr std::uint16_t MsgRepulse = 32;
constexpr std::uint16_t MsgStepLoss = 33;
constexpr std::uint16_t MsgUnitFire = 34;
constexpr std::uint16_t MsgDieRolls = 35;
constexpr std::uint16_t MsgAirStrikeMark = 36;
constexpr std::uint16_t MsgCombatDone = 37;
constexpr std::uint16_t MsgAugment = 40;
constexpr std::uint16_t MsgCadreBuilt = 41;
constexpr std::uint16_t MsgReinforcement = 42;
constexpr std::uint16_t MsgProdDone = 43;
constexpr std::uint16_t MsgSupplyResult = 45;
constexpr std::uint16_t MsgUndoMove = 50;
constexpr std::uint16_t MsgUndoHQAct = 51;
// MsgPursuitFire (11) and MsgUnitMove (12) are declared with their codecs in model/MoveMessages.h.

// Sizes on the session: an 8-byte header in front of at most 504 data bytes; a move-file record's
// length is one byte.
constexpr std::uint16_t GameMsgHeaderSize = 8;
constexpr std::uint16_t MaxGameMsgData = 504;
constexpr std::uint16_t MaxGameMsgSize = GameMsgHeaderSize + MaxGameMsgData;
constexpr std::uint16_t MaxMoveRecordData = 255;
// The longest chat line, without its NUL.
constexpr std::uint16_t MaxChatText = 79;

enum MsgRoute : std::uint8_t {
  RouteSession = 1,   // arrives over the session into the slot
  RouteMoveFile = 2,  // a record of a move file
  RouteBoth = RouteSession | RouteMoveFile,
};

struct TMsgKind {
  std::uint16_t Type;
  const char* Name;
  std::uint16_t MinLen;  // data bytes
  std::uint16_t MaxLen;
  std::uint8_t Routes;
  bool Wait;  // sent with SendMsgAndWait
};

// The kind of a game message type (chat included; the layer's own 1 and 2 are not game messages);
// nullptr for a type no copy sends.
const TMsgKind* FindMsgKind(std::uint16_t type);
// Whether a message of this type and length may arrive by this route.
bool MsgFits(std::uint16_t type, std::uint16_t length, MsgRoute route);
// The name of a type for reports ("MsgUnitMove"), "unknown" for others.
const char* MsgName(std::uint16_t type);
