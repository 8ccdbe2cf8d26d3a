#pragma once
// A side's deployment in a file ("*.ger", "*.sov"): the scenario it belongs to and where each unit slot
// stands with its strength, 489 bytes; and the 240-byte packed form the other copy receives. The codec
// reads and checks the bytes only; whether the placements obey the deployment rules is for the
// deployment phase to judge.

#include <cstddef>
#include <cstdint>

#include "model/FieldCodec.h"
#include "model/UnitRec.h"

struct TSetupUnitRec {
  std::int16_t Col = 0;  // 0,0: not on the map
  std::int16_t Row = 0;
  std::int16_t Steps = 0;
  friend bool operator==(const TSetupUnitRec&, const TSetupUnitRec&) = default;
};

template <>
struct Layout<TSetupUnitRec> {
  static constexpr std::size_t Size = 6;
  static constexpr std::array Fields{Field<&TSetupUnitRec::Col>("Col", 0), Field<&TSetupUnitRec::Row>("Row", 2),
                                     Field<&TSetupUnitRec::Steps>("Steps", 4)};
};

struct TSetupFile {
  std::uint32_t Season = 0;  // ScenSeason
  std::int16_t Year = 0;     // ScenYear
  std::uint8_t Campaign = 0;
  std::int16_t Side = 0;  // the side deployed; stands unaligned at 7
  TSetupUnitRec Units[UnitsPerSide] = {};  // slot 0 is written as it stands and ignored on reading
  friend bool operator==(const TSetupFile&, const TSetupFile&) = default;
};

template <>
struct Layout<TSetupFile> {
  static constexpr std::size_t Size = 489;
  static constexpr std::array Fields{Field<&TSetupFile::Season>("Season", 0), Field<&TSetupFile::Year>("Year", 4),
                                     Field<&TSetupFile::Campaign>("Campaign", 6), Field<&TSetupFile::Side>("Side", 7),
                                     Field<&TSetupFile::Units>("Units", 9)};
};

struct TPackedSetupEntry {
  std::uint8_t Col = 0;  // 0: off the map
  std::uint8_t Row = 0;
  std::uint8_t Steps = 0;
  friend bool operator==(const TPackedSetupEntry&, const TPackedSetupEntry&) = default;
};

template <>
struct Layout<TPackedSetupEntry> {
  static constexpr std::size_t Size = 3;
  static constexpr std::array Fields{Field<&TPackedSetupEntry::Col>("Col", 0),
                                     Field<&TPackedSetupEntry::Row>("Row", 1),
                                     Field<&TPackedSetupEntry::Steps>("Steps", 2)};
};

struct TPackedSetup {
  TPackedSetupEntry Units[UnitsPerSide] = {};  // entry 0 is ignored by the receiver
  friend bool operator==(const TPackedSetup&, const TPackedSetup&) = default;
};

template <>
struct Layout<TPackedSetup> {
  static constexpr std::size_t Size = 240;
  static constexpr std::array Fields{Field<&TPackedSetup::Units>("Units", 0)};
};

constexpr std::size_t SetupFileSize = 489;
constexpr std::size_t PackedSetupSize = 240;

enum class SetupRead { Ok, NotFound, Short };

// Opens and reads a whole set-up file. NotFound when it does not open, Short when it holds fewer than
// 489 bytes; `file` is written only on Ok.
SetupRead ReadSetupFile(const char* name, TSetupFile* file);
// Creates the file and writes the 489 bytes. False when it could not be created or written; an earlier
// file of the name is then kept.
enum class SetupWrite { Ok, CannotCreate, WriteFailed };
SetupWrite WriteSetupFile(const char* name, const TSetupFile& file);

// The current game and the side's unit slots 0..79 as a set-up file.
TSetupFile BuildSetupFile(int side);
// Whether the file was saved for the current scenario (season, year, campaign flag) and the side.
bool SetupMatchesGame(const TSetupFile& file, int side);
// The low bytes of each record, as the other copy receives them.
TPackedSetup PackSetup(const TSetupFile& file);
