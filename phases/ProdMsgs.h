#pragma once
// The production phase's messages from the other copy, decoded and checked whole before anything
// changes. Each decoder answers null, or the reason the message is refused.

#include <cstddef>
#include <cstdint>

#include "model/FieldCodec.h"

constexpr std::uint16_t MsgAugment = 40, MsgCadreBuilt = 41, MsgReinforcement = 42, MsgProdDone = 43;

struct TProdMsg {
  std::uint8_t Unit = 0;
  std::uint8_t Col = 0;   // 41, 42
  std::uint8_t Row = 0;   // 41, 42
  std::uint8_t Added = 0; // 40: 1 a step added, 0 one taken back
};

template <>
struct Layout<TProdMsg> {
  static constexpr std::size_t Size = 4;
  static constexpr std::array Fields{Field<&TProdMsg::Unit>("Unit", 0), Field<&TProdMsg::Col>("Col", 1),
                                     Field<&TProdMsg::Row>("Row", 2), Field<&TProdMsg::Added>("Added", 3)};
};

// Message 40, 41 or 42 naming a unit of `side`.
const char* DecodeProdMsg(std::uint16_t type, int side, const std::uint8_t* data, std::size_t length, TProdMsg* out);
