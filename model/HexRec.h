#pragma once
// One map hex, and the terrain and hexside bits its words hold.

#include <cstdint>

#include "model/FieldCodec.h"
#include "model/HexPos.h"

// A default record is all zero bytes, as a freshly allocated array is.
struct THexRec {
  THexPos Neighbor[7] = {};         // across directions 1..6; index 0 is 0,0
  std::uint16_t HexSide[7] = {};    // hexside words of directions 1..6; index 0 is 0
  std::uint16_t BaseTerrain = 0;    // terrain of the file plus TerrainCity; exactly TerrainExitBox on boxes
  std::uint16_t Terrain = 0;        // current terrain, changed by the weather
  std::uint16_t City = 0;           // row of CityTable, 0 none
  std::int16_t Country = 0;         // 0..8, -1 none
  std::int16_t Resource = 0;        // production value of a resource centre
  std::int16_t Control = 0;         // 0 Soviet, 1 German, -1 none or contested
  std::uint8_t Occupied = 0;
  std::uint8_t Battle = 0;
};

template <>
struct Layout<THexRec> {
  static constexpr std::size_t Size = 56;
  static constexpr std::array Fields{
      Field<&THexRec::Neighbor>("Neighbor", 0),       Field<&THexRec::HexSide>("HexSide", 28),
      Field<&THexRec::BaseTerrain>("BaseTerrain", 42), Field<&THexRec::Terrain>("Terrain", 44),
      Field<&THexRec::City>("City", 46),               Field<&THexRec::Country>("Country", 48),
      Field<&THexRec::Resource>("Resource", 50),       Field<&THexRec::Control>("Control", 52),
      Field<&THexRec::Occupied>("Occupied", 54),       Field<&THexRec::Battle>("Battle", 55),
  };
};

// Terrain bits of BaseTerrain and Terrain.
constexpr std::uint16_t TerrainClear = 0x01;
constexpr std::uint16_t TerrainForest = 0x02;
constexpr std::uint16_t TerrainMarsh = 0x04;
constexpr std::uint16_t TerrainMountain = 0x08;
constexpr std::uint16_t TerrainSea = 0x10;
constexpr std::uint16_t TerrainLake = 0x20;
constexpr std::uint16_t TerrainBlocked = 0x40;
constexpr std::uint16_t TerrainExitBox = 0x80;
constexpr std::uint16_t TerrainRail = 0x100;
constexpr std::uint16_t TerrainWater = 0x200;
constexpr std::uint16_t TerrainCity = 0x400;

// Hexside bits of the HexSide words and of the terrain file.
constexpr std::uint16_t HexsideClear = 0x01;
constexpr std::uint16_t HexsideForest = 0x02;
constexpr std::uint16_t HexsideMarsh = 0x04;
constexpr std::uint16_t HexsideMountain = 0x08;
constexpr std::uint16_t HexsideSea = 0x10;
constexpr std::uint16_t HexsideRestricted = 0x20;
constexpr std::uint16_t HexsideImpassable = 0x40;
constexpr std::uint16_t HexsideRail = 0x100;
constexpr std::uint16_t HexsideLake = 0x200;
constexpr std::uint16_t HexsideStraight = 0x800;
constexpr std::uint16_t HexsideWall = 0x2000;
constexpr std::uint16_t HexsideFortress = 0x4000;

// Countries of THexRec::Country.
constexpr std::int16_t CountryNone = -1;
constexpr std::int16_t CountryUSSR = 0, CountryGermany = 1, CountryRomania = 2, CountryHungary = 3,
                       CountryPoland = 4, CountryFinland = 5, CountryBulgaria = 6, CountryTurkey = 7,
                       CountryItaly = 8;
constexpr int CountryCount = 9;
extern const char* const CountryNames[CountryCount];
