#pragma once
// The two game messages a move sends: the unit move (42 bytes) and the pursuit fire on a retreating
// unit (4 bytes). Both arrive from the other copy, so decoding checks every value it hands on.

#include <cstddef>
#include <cstdint>

#include "model/MoveRequest.h"

constexpr std::uint16_t MsgPursuitFire = 11;
constexpr std::uint16_t MsgUnitMove = 12;
constexpr std::uint16_t MsgPursuitFireLen = 4;
constexpr std::uint16_t MsgUnitMoveLen = 42;

struct TPursuitFireMsg {
  std::uint8_t Side = 0;
  std::uint8_t Unit = 0;
  std::uint8_t Hits = 0;
};

void EncodeUnitMoveMsg(const TMoveRequest& q, std::uint8_t out[MsgUnitMoveLen]);
// False for a short message or values no move can hold (mode, side, unit, hexes off the map, a path
// longer than 15 steps or not ending on the target, directions outside 0..6).
bool DecodeUnitMoveMsg(const std::uint8_t* data, std::size_t len, TMoveRequest* q);

void EncodePursuitFireMsg(const TPursuitFireMsg& m, std::uint8_t out[MsgPursuitFireLen]);
bool DecodePursuitFireMsg(const std::uint8_t* data, std::size_t len, TPursuitFireMsg* m);
