// The terrain file read back through its layout: everything the loader and the rules expect of it
// that needs no rules code.

#include <gtest/gtest.h>

#include "tests/data/BuiltFiles.h"
#include "tools/MapSource.h"

using namespace mapdata;
using datacheck::ForEachHex;
using datacheck::TerrainFile;

namespace {

std::string At(Hex h) { return std::to_string(h.col) + "," + std::to_string(h.row); }
// Asks the table of exit zones, not the terrain bit, so that the two can be checked against each
// other.
bool IsBox(Hex h) {
  for (const ExitZone& z : kExitZones)
    if (z.box == h) return true;
  return false;
}
constexpr std::uint16_t kLandClasses = kTerrainClear | kTerrainForest | kTerrainMarsh | kTerrainMountain;

}  // namespace

// 14094 is 783 records of 18 bytes, and 783 is 29 columns of 27 rows: the stride of 27 and the
// nine words that Word() counts with.
TEST(TerrainFile, HasTheLayoutsSize) { EXPECT_EQ(TerrainFile().Size(), 14094u); }

// A hexside is stored twice, once in the record of each hex it parts. The whole words are
// compared, so a bit set on one side only fails. Sides on the map's edge have no second copy and
// are skipped.
TEST(TerrainFile, EveryHexsideReadsTheSameFromBothHexes) {
  TerrainFile ter;
  ForEachHex([&](Hex h) {
    for (int d = 1; d <= 6; ++d) {
      Hex n = Neighbor(h, d);
      if (OnMap(n)) {
        EXPECT_EQ(ter.Side(h, d), ter.Side(n, kOppositeDir[d])) << At(h) << "/" << d;
      }
    }
  });
}

TEST(TerrainFile, LandHexesHoldUnitsAndCountriesOnlyLand) {
  TerrainFile ter;
  ForEachHex([&](Hex h) {
    std::uint16_t t = ter.Terrain(h);
    // An exit box counts as blocked here, which frees it from the land rules below; its country is
    // checked with the exit zones.
    bool water = t & kTerrainSea, blocked = t & (kTerrainBlocked | kTerrainExitBox);
    if (!water && !blocked) {
      // A hex units may enter has a stacking terrain, so it can hold units at all.
      EXPECT_NE(t & kLandClasses, 0) << At(h);
      // Country() reads the word as signed, so 0xFFFF in the file comes out as -1, meaning no
      // country.
      EXPECT_NE(ter.Country(h), -1) << "land without a country at " << At(h);
    }
    if (water) {
      EXPECT_EQ(ter.Country(h), -1) << "water with a country at " << At(h);
    }
    // Lake is colour only: inland water must be sea or blocked to keep units out.
    if (t & kTerrainLake) {
      EXPECT_TRUE(water || (t & kTerrainBlocked)) << At(h);
    }
    // Works both ways: a box in the table without the bit fails, and so does a bit on a hex that
    // is not in the table.
    EXPECT_EQ(IsBox(h), (t & kTerrainExitBox) != 0) << At(h);
  });
}

TEST(TerrainFile, CitiesStandOnLandAndPortsTouchTheSea) {
  TerrainFile ter;
  for (const City& city : kCities) {
    std::uint16_t t = ter.Terrain(city.hex);
    // Cities from index 86 on stand in exit boxes, so the land and port rules do not apply to
    // them.
    if (city.index >= 86) {
      EXPECT_TRUE(IsBox(city.hex)) << city.name;
      continue;
    }
    EXPECT_NE(t & kLandClasses, 0) << city.name;
    // A land class alone is not enough, since a hex could carry one together with a bit that keeps
    // units out.
    EXPECT_EQ(t & (kTerrainSea | kTerrainBlocked | kTerrainExitBox), 0) << city.name;
    if (city.flags & kCityPort) {
      bool sea = false;
      for (int d = 1; d <= 6; ++d) sea = sea || (ter.Side(city.hex, d) & kSideSea);
      EXPECT_TRUE(sea) << "the port " << city.name << " touches no sea";
    }
  }
}

TEST(TerrainFile, BoxesOpenOnlyToTheirInnerHexByRailAndHaveACountry) {
  TerrainFile ter;
  for (std::size_t z = 0; z < kExitZones.size(); ++z) {
    const ExitZone& zone = kExitZones[z];
    SCOPED_TRACE("exit zone " + std::to_string(z + 1));
    EXPECT_NE(ter.Country(zone.box), -1);
    int inner = DirectionTo(zone.box, zone.inner);
    // Stops here on 0, because Side() with direction 0 would read the terrain word as if it were a
    // hexside.
    ASSERT_NE(inner, 0);
    EXPECT_TRUE(ter.Side(zone.box, inner) & kSideRail);
    // The inner hex is land, so rail moves can leave the box.
    EXPECT_NE(ter.Terrain(zone.inner) & kLandClasses, 0);
    EXPECT_EQ(ter.Terrain(zone.inner) & (kTerrainSea | kTerrainBlocked | kTerrainExitBox), 0);
  }
}

TEST(TerrainFile, AgreesWithTheLoadersFixedCorrections) {
  TerrainFile ter;
  for (Hex h : kRomanianPatch) EXPECT_EQ(ter.Country(h), kRomania) << At(h);
  // Equality, not a bit test: the hex must be clear with rail and carry no other bit. The sea side
  // below is held to the same, while the added rails may share their side with other bits.
  EXPECT_EQ(ter.Terrain(kPloestiHex), kTerrainClear | kTerrainRail);
  for (const HexSide& s : kAddedRails) EXPECT_TRUE(ter.Side(s.hex, s.dir) & kSideRail) << At(s.hex) << "/" << s.dir;
  EXPECT_EQ(ter.Side(kSeaSide.hex, kSeaSide.dir), kSideSea);
  EXPECT_TRUE(ter.Terrain(kFortressLakeHex) & kTerrainRail);
}

TEST(TerrainFile, RailHexesAndRailSidesAgree) {
  TerrainFile ter;
  ForEachHex([&](Hex h) {
    bool side = false;
    for (int d = 1; d <= 6; ++d) side = side || (ter.Side(h, d) & kSideRail);
    // Both directions count: a rail side on a hex without the rail bit fails, and so does a rail
    // bit with no rail side. Exit boxes are not exempt.
    EXPECT_EQ(side, (ter.Terrain(h) & kTerrainRail) != 0) << At(h);
  });
}

TEST(TerrainFile, GreatRiversAndTheKerchStraitLieWhereTheRulesMeetThem) {
  TerrainFile ter;
  struct Case {
    const char* what;
    HexSide side;
    std::uint16_t bit;
  };
  const Case cases[] = {
      {"Dnieper west of Kremenchug", {{10, 15}, 6}, kSideRestricted},
      {"Volga between Saratov and Engels", {{20, 16}, 4}, kSideRestricted},
      {"Volga east of Stalingrad", {{17, 19}, 3}, kSideRestricted},
      {"Don south of Rostov", {{13, 19}, 4}, kSideRestricted},
      {"Bug at Brest-Litovsk", {{5, 9}, 5}, kSideRestricted},
      {"Kerch strait", {{9, 20}, 3}, kSideStraight},
  };
  // Only one of the two hexes is read, as the hexside test covers the other. For the Kerch strait
  // that is word 3 of hex 9,20, at byte (9 * 27 + 20) * 18 + 6 = 4740.
  for (const Case& c : cases) EXPECT_TRUE(ter.Side(c.side.hex, c.side.dir) & c.bit) << c.what;
}

TEST(TerrainFile, RailLinesFormOneNetwork) {
  // Every rail hex reaches every other along rail hexsides, so no line is cut off from the exit zones.
  TerrainFile ter;
  std::vector<Hex> rail;
  ForEachHex([&](Hex h) {
    if (ter.Terrain(h) & kTerrainRail) rail.push_back(h);
  });
  ASSERT_FALSE(rail.empty());
  std::vector<Hex> todo = {rail.front()};
  // Indexed by column * 32 + row, which is unique while rows stay below 32: hex 10,15 has the slot
  // 335.
  std::vector<bool> seen(32 * 32, false);
  seen[rail.front().col * 32 + rail.front().row] = true;
  std::size_t reached = 0;
  while (!todo.empty()) {
    Hex h = todo.back();
    todo.pop_back();
    ++reached;
    for (int d = 1; d <= 6; ++d) {
      Hex n = Neighbor(h, d);
      // The map check must come first, since a hex off the map may have no slot in `seen`.
      if (!OnMap(n) || !(ter.Side(h, d) & kSideRail) || seen[n.col * 32 + n.row]) continue;
      // Marked when pushed, not when taken off, so a hex enters the list once and `reached` counts
      // it once.
      seen[n.col * 32 + n.row] = true;
      todo.push_back(n);
    }
  }
  // The walk follows hexsides while `rail` was gathered by terrain bit, so the two counts are
  // comparable only because rail hexes and rail sides agree, as tested above.
  EXPECT_EQ(reached, rail.size());
}

TEST(TerrainFile, ResourceCentresAndMajorCitiesLieOnTheRails) {
  // Production counts them only on a side's rail or sea net, so each must be reachable by rail.
  TerrainFile ter;
  // An exit box passes even without a rail bit of its own.
  for (const Resource& r : kResources) EXPECT_TRUE(ter.Terrain(r.hex) & (kTerrainRail | kTerrainExitBox)) << r.name;
  for (const City& c : kCities)
    if (c.flags & kCityMajor) {
      bool rail = ter.Terrain(c.hex) & kTerrainRail;
      for (int d = 1; d <= 6; ++d) rail = rail || (ter.Side(c.hex, d) & kSideRail);
      EXPECT_TRUE(rail) << c.name;
    }
}
