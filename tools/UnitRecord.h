#pragma once
// The unit record of the unit file, as its layout gives it: 74 bytes, little-endian, packed. The
// offsets are part of the file format; the data tools write and check the fields through this table.

#include <cstddef>
#include <cstdint>

namespace mapdata {

struct UnitField {
  const char* name;
  std::size_t offset;
  std::size_t size;
};

inline constexpr UnitField kUnitFields[] = {
    {"Side", 0, 2},         {"Uid", 2, 2},          {"SheetX", 4, 2},        {"SheetY", 6, 2},
    {"Name", 8, 8},         {"StartCode", 16, 2},   {"Type", 18, 2},         {"Flags", 20, 2},
    {"MaxSteps", 22, 2},    {"ArrivalYear", 24, 2}, {"ArrivalMonth", 26, 2}, {"ArrivalHalf", 28, 2},
    {"Status", 30, 2},      {"MovePoints", 32, 2},  {"Steps", 34, 2},        {"HexCol", 36, 2},
    {"HexRow", 38, 2},      {"Slot", 40, 2},        {"TacOfsX", 42, 2},      {"TacOfsY", 44, 2},
    {"OpOfsX", 46, 2},      {"OpOfsY", 48, 2},      {"Reserved50", 50, 2},   {"Revealed", 52, 1},
    {"Supplied", 53, 1},    {"BattleEntered", 54, 1}, {"Engaged", 55, 1},    {"NewBattle", 56, 1},
    {"InCommand", 57, 1},   {"Overstacked", 58, 1}, {"EntrySide", 59, 2},    {"RailMoves", 61, 2},
    {"Augmented", 63, 1},   {"SatRestricted", 64, 1}, {"HQActive", 65, 1},   {"HQDisrupted", 66, 1},
    {"HQValue", 67, 2},     {"MobState", 69, 2},    {"HQBlitz", 71, 1},      {"Reserved72", 72, 1},
    {"AirStrike", 73, 1},
};

constexpr std::size_t kUnitRecordSize = 74;
constexpr int kUnitsPerSide = 80;
constexpr std::size_t kUnitFileSize = 2 * kUnitsPerSide * kUnitRecordSize;  // 11,840

inline constexpr UnitField kNoUnitField = {"", 0, 0};

// A field by name; a name the table lacks gives kNoUnitField (size 0), which callers refuse.
constexpr const UnitField& UnitFieldNamed(const char* name) {
  for (const UnitField& f : kUnitFields) {
    const char* a = f.name;
    const char* b = name;
    while (*a && *a == *b) ++a, ++b;
    if (*a == *b) return f;
  }
  return kNoUnitField;
}

constexpr unsigned kUnitHQ = 1, kUnitInfantry = 2, kUnitArmor = 3, kUnitMech = 4, kUnitCavalry = 5,
                   kUnitShock = 6;
constexpr unsigned kFlagSupreme = 0x01, kFlagMountain = 0x02, kFlagPara = 0x04, kFlagCoastal = 0x08,
                   kFlagElite = 0x10, kFlagSiege = 0x20, kFlagSatellite = 0x40;

}  // namespace mapdata
