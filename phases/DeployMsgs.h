#pragma once
// The deployment phase's messages from the other copy, decoded and checked whole before anything
// changes. Each decoder answers null, or the reason the message is refused.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/FieldCodec.h"
#include "model/SetupFile.h"

constexpr std::uint16_t MsgUnitPlaced = 20, MsgAdjustedUnits = 21, MsgSetup = 22, MsgDeployDone = 23;

struct TUnitPlacedMsg {
  std::uint8_t Unit = 0;
  std::uint8_t Col = 0;
  std::uint8_t Row = 0;
  std::uint8_t Steps = 0;
};

template <>
struct Layout<TUnitPlacedMsg> {
  static constexpr std::size_t Size = 4;
  static constexpr std::array Fields{Field<&TUnitPlacedMsg::Unit>("Unit", 0), Field<&TUnitPlacedMsg::Col>("Col", 1),
                                     Field<&TUnitPlacedMsg::Row>("Row", 2),
                                     Field<&TUnitPlacedMsg::Steps>("Steps", 3)};
};

struct TSizePair {
  std::uint8_t Unit = 0;
  std::uint8_t Steps = 0;
};

// Units of `side` placed or moved by the other copy.
const char* DecodeUnitPlaced(int side, const std::uint8_t* data, std::size_t length, TUnitPlacedMsg* out);
// k pairs then a 0 byte: length 2k + 1, k at least 1.
const char* DecodeAdjustedUnits(int side, const std::uint8_t* data, std::size_t length, std::vector<TSizePair>* out);
// A whole deployment of `side`: column 0 leaves a unit off the map.
const char* DecodePackedSetup(int side, const std::uint8_t* data, std::size_t length, TPackedSetup* out);

// Builds message 21 from the units of the side whose size changed after they were placed.
std::vector<std::uint8_t> EncodeAdjustedUnits(int side, const std::uint8_t (&sizeChanged)[UnitsPerSide]);
