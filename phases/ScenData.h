#pragma once
// Message 16, the record each copy of a two-player game sends at the start so that two copies that
// would play different games stop before the first phase: a 7-byte head and the player's name with
// its NUL. Decoded and checked whole before anything uses it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/FieldCodec.h"
#include "model/ModelState.h"

constexpr std::uint16_t MsgOldScenData = 15;
constexpr std::uint16_t MsgScenData = 16;
constexpr std::uint8_t ScenDataVersion = 34;
constexpr std::size_t ScenDataHeadSize = 7;

struct TScenDataRec {
  std::uint8_t Version = ScenDataVersion;
  std::uint8_t Side = 0;
  std::uint8_t ScenCode = 0;
  std::uint8_t Month = 0;
  std::uint8_t Half = 255;
  std::uint8_t ResumeStep = 0;
  std::uint8_t NameLen = 0;
  char Name[::NameLen] = {};  // NameLen characters and the NUL
};

template <>
struct Layout<TScenDataRec> {
  static constexpr std::size_t Size = ScenDataHeadSize;  // the name follows, NameLen + 1 bytes
  static constexpr std::array Fields{
      Field<&TScenDataRec::Version>("Version", 0),   Field<&TScenDataRec::Side>("Side", 1),
      Field<&TScenDataRec::ScenCode>("ScenCode", 2), Field<&TScenDataRec::Month>("Month", 3),
      Field<&TScenDataRec::Half>("Half", 4),         Field<&TScenDataRec::ResumeStep>("ResumeStep", 5),
      Field<&TScenDataRec::NameLen>("NameLen", 6)};
};

// 0 in the campaign, else (year - 1940) x 10 + season: 10 for Summer 1941 to 41 for Winter 1944.
std::uint8_t ScenCodeOf(bool campaign, int seasonYear, std::uint32_t season);
// This copy's record: side, scenario, date, resumed step and name.
TScenDataRec BuildOwnScenData();
std::vector<std::uint8_t> EncodeScenData(const TScenDataRec& r);
// The payload of a message 16: length NameLen + 8, NameLen at most 79, the NUL last, side 0 or 1.
// Null on success, else what is wrong.
const char* DecodeScenData(const std::uint8_t* data, std::size_t length, TScenDataRec* out);
