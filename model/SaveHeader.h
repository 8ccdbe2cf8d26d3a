/*
 * Carries the saved game's state variables in memory and says where each one lies in the file.
 * TSaveHeader holds the values, and its Layout gives the field codec a name and byte offset for
 * each. The offsets are packed without gaps and several are odd, so the struct's own memory
 * layout, with its padding, cannot stand in for the file's. A field that is added, widened or
 * moved has to change in both places.
 */
#pragma once
// The header of a saved game: the state variables that the arrays after it do not hold.

#include <cstdint>

#include "model/FieldCodec.h"
#include "model/GameDate.h"

constexpr std::uint32_t SaveMagic = 258;
constexpr int GameIdLen = 4;  // three letters and a NUL

struct TSaveHeader {
  char GameId[GameIdLen] = {};
  std::int16_t PlayMode = 0;
  std::int16_t LocalSide = 0;
  std::int16_t PhasingSide = 0;
  std::int16_t GameStep = 0;
  std::int16_t TurnFirstSide = 0;
  std::int16_t DeployFirstSide = 0;
  std::int16_t PlayerTurnsDone = 0;
  std::int16_t PhaseModeArg = 0;
  std::int16_t MoveFileStep = 0;
  std::uint8_t MoveFileFlag = 0;
  TGameDate Date;
  std::uint32_t Season = 0;
  std::int16_t SeasonYear = 0;
  std::uint32_t ScenSeason = 0;
  std::int16_t ScenYear = 0;
  std::uint8_t Campaign = 0;
  std::int16_t TurnNumber = 0;
  std::uint32_t Weather = 0;
  std::uint8_t VerifyEndPhase = 0;
  std::uint8_t VerifyUnsupportedAttacks = 0;
  std::uint8_t AutoSaveGame = 0;
  std::uint8_t ShowOwnership = 0;
  std::uint8_t MoveFileFormat = 0;
  std::uint8_t AutoFireSelect = 0;
};

template <>
struct Layout<TSaveHeader> {
  // The last field starts at 53 and takes one byte, which gives 54. Behind the four bytes of magic
  // the header so ends at 58, the value of SaveNameOffset.
  static constexpr std::size_t Size = 54;
  // Each offset is the one before it plus that field's width: Date at 23 takes six bytes, so
  // Season starts at 29, and its four bytes put SeasonYear at 33.
  static constexpr std::array Fields{
      Field<&TSaveHeader::GameId>("GameId", 0),
      Field<&TSaveHeader::PlayMode>("PlayMode", 4),
      Field<&TSaveHeader::LocalSide>("LocalSide", 6),
      Field<&TSaveHeader::PhasingSide>("PhasingSide", 8),
      Field<&TSaveHeader::GameStep>("GameStep", 10),
      Field<&TSaveHeader::TurnFirstSide>("TurnFirstSide", 12),
      Field<&TSaveHeader::DeployFirstSide>("DeployFirstSide", 14),
      Field<&TSaveHeader::PlayerTurnsDone>("PlayerTurnsDone", 16),
      Field<&TSaveHeader::PhaseModeArg>("PhaseModeArg", 18),
      Field<&TSaveHeader::MoveFileStep>("MoveFileStep", 20),
      Field<&TSaveHeader::MoveFileFlag>("MoveFileFlag", 22),
      Field<&TSaveHeader::Date>("Date", 23),
      Field<&TSaveHeader::Season>("Season", 29),
      Field<&TSaveHeader::SeasonYear>("SeasonYear", 33),
      Field<&TSaveHeader::ScenSeason>("ScenSeason", 35),
      Field<&TSaveHeader::ScenYear>("ScenYear", 39),
      Field<&TSaveHeader::Campaign>("Campaign", 41),
      Field<&TSaveHeader::TurnNumber>("TurnNumber", 42),
      Field<&TSaveHeader::Weather>("Weather", 44),
      Field<&TSaveHeader::VerifyEndPhase>("VerifyEndPhase", 48),
      Field<&TSaveHeader::VerifyUnsupportedAttacks>("VerifyUnsupportedAttacks", 49),
      Field<&TSaveHeader::AutoSaveGame>("AutoSaveGame", 50),
      Field<&TSaveHeader::ShowOwnership>("ShowOwnership", 51),
      Field<&TSaveHeader::MoveFileFormat>("MoveFileFormat", 52),
      Field<&TSaveHeader::AutoFireSelect>("AutoFireSelect", 53),
  };
};
