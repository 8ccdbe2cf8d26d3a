#pragma once
// The fixed tables of the map: cities, resource centres and the exit zones' initial rows.

#include <cstdint>

#include "model/ExitZoneRec.h"
#include "model/HexPos.h"

constexpr int CityCount = 88;  // rows 1..88; row 0 is empty
constexpr int CityCountPlusOne = CityCount + 1;

// City flags: exactly one of town, major city, minor place; plus fortress, port, controlling port.
constexpr std::uint16_t CityTown = 0x01;
constexpr std::uint16_t CityMajor = 0x02;
constexpr std::uint16_t CityMinor = 0x04;
constexpr std::uint16_t CityFortress = 0x08;
constexpr std::uint16_t CityPort = 0x10;
constexpr std::uint16_t CityZonePort = 0x20;

// City rows the rules name.
constexpr int CityDanzig = 1, CityWarsaw = 3, CityLeningrad = 10, CityOdessa = 12, CitySevastopol = 14,
              CityKerch = 18, CityMoscow = 31, CityMinsk = 42, CityBaku = 86;

struct TCityRec {
  std::uint16_t Flags = 0;
  THexPos Hex;
  char Name[16] = {};
  std::int16_t Value = 0;     // production points
  std::uint16_t SeaZone = 0;  // 1..7 for a port, 0 none
};

struct TResourceRec {
  char Name[16] = {};
  THexPos Hex;
  std::int16_t Value = 0;
};

constexpr int ResourceCount = 8;  // rows 0..7
constexpr int ResourcePloesti = 2;

extern const TCityRec CityTable[CityCount + 1];
extern const TResourceRec Resources[ResourceCount];

