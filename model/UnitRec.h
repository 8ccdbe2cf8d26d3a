#pragma once
// One unit: identity, type and strength, where it stands and its state this turn.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/FieldCodec.h"
#include "model/GameDate.h"
#include "model/HexPos.h"

constexpr int UnitsPerSide = 80;  // indices 0..79; index 0 is no unit
constexpr int UnitNameLen = 8;

// Unit types.
constexpr std::uint16_t UnitHQ = 1, UnitInfantry = 2, UnitArmor = 3, UnitMech = 4, UnitCavalry = 5, UnitShock = 6;
constexpr std::uint16_t UnitTypeMax = 6;
constexpr int UnitSatelliteClass = 0;  // class of satellite units in the unit-mix and victory tables
constexpr int UnitClassCount = 7;

// Unit flags.
constexpr std::uint16_t UnitFlagSupreme = 0x01;
constexpr std::uint16_t UnitFlagMountain = 0x02;
constexpr std::uint16_t UnitFlagPara = 0x04;
constexpr std::uint16_t UnitFlagCoastal = 0x08;
constexpr std::uint16_t UnitFlagElite = 0x10;
constexpr std::uint16_t UnitFlagSiege = 0x20;
constexpr std::uint16_t UnitFlagSatellite = 0x40;

// Unit status.
constexpr std::uint16_t StatusInitial = 0;  // initial force not yet set up
constexpr std::uint16_t StatusOnMap = 1;
constexpr std::uint16_t StatusReinforcement = 2;
constexpr std::uint16_t StatusEliminated = 3;  // in the cadre pool
constexpr std::uint16_t StatusMax = 3;

// A drawing offset inside a hex.
struct THexOfs {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const THexOfs&, const THexOfs&) = default;
};

template <>
struct Layout<THexOfs> {
  static constexpr std::size_t Size = 4;
  static constexpr std::array Fields{Field<&THexOfs::x>("x", 0), Field<&THexOfs::y>("y", 2)};
};

struct TUnitRec {
  std::uint16_t Side = 0;
  std::uint16_t Uid = 0;  // equals the index in its side's array
  std::uint16_t SheetX = 0;
  std::uint16_t SheetY = 0;
  char Name[UnitNameLen] = {};  // NUL-terminated when shorter than 8
  std::uint16_t StartCode = 0;  // campaign set-up: 1..88 a city, 100..107 an area, 0 none
  std::uint16_t Type = 0;
  std::uint16_t Flags = 0;
  std::int16_t MaxSteps = 0;
  TGameDate Arrival;
  std::uint16_t Status = 0;
  std::uint16_t MovePoints = 0;
  std::int16_t Steps = 0;
  THexPos Hex;
  std::uint16_t Slot = 0;
  THexOfs TacOfs;
  THexOfs OpOfs;
  std::uint8_t Revealed = 0;
  std::uint8_t Supplied = 0;
  std::uint8_t BattleEntered = 0;
  std::uint8_t Engaged = 0;
  std::uint8_t NewBattle = 0;
  std::uint8_t InCommand = 0;
  std::uint8_t Overstacked = 0;
  std::uint16_t EntrySide = 0;
  std::uint16_t RailMoves = 0;
  std::uint8_t Augmented = 0;
  std::uint8_t SatRestricted = 0;
  std::uint8_t HQActive = 0;
  std::uint8_t HQDisrupted = 0;
  std::int16_t HQValue = 0;
  std::uint16_t MobState = 0;
  std::uint8_t HQBlitz = 0;
  std::uint8_t AirStrike = 0;
};

template <>
struct Layout<TUnitRec> {
  static constexpr std::size_t Size = 74;  // words at 50 and the byte at 72 are reserved
  static constexpr std::array Fields{
      Field<&TUnitRec::Side>("Side", 0),
      Field<&TUnitRec::Uid>("Uid", 2),
      Field<&TUnitRec::SheetX>("SheetX", 4),
      Field<&TUnitRec::SheetY>("SheetY", 6),
      Field<&TUnitRec::Name>("Name", 8),
      Field<&TUnitRec::StartCode>("StartCode", 16),
      Field<&TUnitRec::Type>("Type", 18),
      Field<&TUnitRec::Flags>("Flags", 20),
      Field<&TUnitRec::MaxSteps>("MaxSteps", 22),
      Field<&TUnitRec::Arrival>("Arrival", 24),
      Field<&TUnitRec::Status>("Status", 30),
      Field<&TUnitRec::MovePoints>("MovePoints", 32, FieldLocal),
      Field<&TUnitRec::Steps>("Steps", 34),
      Field<&TUnitRec::Hex>("Hex", 36),
      Field<&TUnitRec::Slot>("Slot", 40),
      Field<&TUnitRec::TacOfs>("TacOfs", 42),
      Field<&TUnitRec::OpOfs>("OpOfs", 46),
      Field<&TUnitRec::Revealed>("Revealed", 52, FieldLocal),
      Field<&TUnitRec::Supplied>("Supplied", 53),
      Field<&TUnitRec::BattleEntered>("BattleEntered", 54),
      Field<&TUnitRec::Engaged>("Engaged", 55),
      Field<&TUnitRec::NewBattle>("NewBattle", 56),
      Field<&TUnitRec::InCommand>("InCommand", 57, FieldLocal),
      Field<&TUnitRec::Overstacked>("Overstacked", 58),
      Field<&TUnitRec::EntrySide>("EntrySide", 59),
      Field<&TUnitRec::RailMoves>("RailMoves", 61, FieldLocal),
      Field<&TUnitRec::Augmented>("Augmented", 63),
      Field<&TUnitRec::SatRestricted>("SatRestricted", 64),
      Field<&TUnitRec::HQActive>("HQActive", 65),
      Field<&TUnitRec::HQDisrupted>("HQDisrupted", 66),
      Field<&TUnitRec::HQValue>("HQValue", 67),
      Field<&TUnitRec::MobState>("MobState", 69),
      Field<&TUnitRec::HQBlitz>("HQBlitz", 71),
      Field<&TUnitRec::AirStrike>("AirStrike", 73),
  };
};

// "Soviet", "German", then at 2 + class "Satellite", "HQs", "Infantry", "Armor", "Mech", "Cavalry", "Shock".
extern const char* const SideAndTypeNames[2 + UnitClassCount];

// The unit's name: at most 8 characters, with or without a terminator in the field.
inline std::string_view UnitNameOf(const TUnitRec& u) { return {u.Name, strnlen(u.Name, UnitNameLen)}; }
