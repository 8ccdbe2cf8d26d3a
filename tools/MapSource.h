#pragma once
// The map's text sources (terrain.txt, countries.txt, hexsides.txt) read and checked, and the terrain
// and hexside words they give. Both the terrain file and the map picture are made from this.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/HexGrid.h"
#include "tools/MapTables.h"
#include "tools/SourceText.h"

namespace mapdata {

// Terrain bits of the terrain file.
constexpr std::uint16_t kTerrainClear = 0x01, kTerrainForest = 0x02, kTerrainMarsh = 0x04,
                        kTerrainMountain = 0x08, kTerrainSea = 0x10, kTerrainLake = 0x20,
                        kTerrainBlocked = 0x40, kTerrainExitBox = 0x80, kTerrainRail = 0x100;
// Hexside bits.
constexpr std::uint16_t kSideClear = 0x01, kSideForest = 0x02, kSideMarsh = 0x04, kSideMountain = 0x08,
                        kSideSea = 0x10, kSideRestricted = 0x20, kSideImpassable = 0x40,
                        kSideRail = 0x100, kSideLake = 0x200, kSideStraight = 0x800, kSideWall = 0x2000;

enum class FeatureKind { River, Lake, Strait, Coast, Wall, Ridge, Rail };

struct Feature {
  FeatureKind kind;
  std::string name;
  int line;
  std::vector<HexSide> sides;  // every kind but rail
  std::vector<Hex> hexes;      // rail: the line's hexes in order
};

class MapSource {
 public:
  // Reads and checks the three sources in the folder; stops the tool with file:line on a fault.
  explicit MapSource(const std::string& folder);

  // The source letter of a hex's terrain ('.', 'f', 'm', 'M', 'w', 'L', 'x', 'B').
  char TerrainLetter(Hex h) const { return terrain_[h.col][h.row]; }
  bool IsWater(Hex h) const { return TerrainLetter(h) == 'w' || TerrainLetter(h) == 'L'; }
  // Land a unit may stand on (no water, no blocked land, no box).
  bool IsEnterable(Hex h) const;
  std::uint16_t TerrainWord(Hex h) const { return terrainWord_[h.col][h.row]; }
  std::uint16_t SideWord(Hex h, int dir) const { return sideWord_[h.col][h.row][dir]; }
  int Country(Hex h) const { return country_[h.col][h.row]; }
  const std::vector<Feature>& Features() const { return features_; }
  // The bytes of "mossgrov.ter".
  std::vector<unsigned char> TerrainFile() const;

 private:
  void ReadTerrain(const std::string& path);
  void ReadCountries(const std::string& path);
  void ReadHexsides(const std::string& path);
  void BuildWords(const SourceText& sides);
  void CheckTables(const SourceText& terrainText, const SourceText& sidesText) const;

  char terrain_[kCols + 1][kRows + 1] = {};
  int country_[kCols + 1][kRows + 1] = {};
  std::uint16_t terrainWord_[kCols + 1][kRows + 1] = {};
  std::uint16_t sideWord_[kCols + 1][kRows + 1][7] = {};
  std::vector<Feature> features_;
};

}  // namespace mapdata
