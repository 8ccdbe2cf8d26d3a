#pragma once
// The kinds of game message the two copies exchange: the type, the lengths a message of the kind may
// have, and where it may travel (over the session, in a move file). Every frame and every move-file
// record from the other copy is held against this table before anything reads its data.

#include <cstdint>

constexpr std::uint16_t MsgChat = 0;
constexpr std::uint16_t MsgAck = 1;
constexpr std::uint16_t MsgNak = 2;
// The game actions' types are declared beside their codecs (model/MoveMessages.h, the phases).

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
