// The eight scenario files read back through their layout: an area grid, then a control grid.

#include <gtest/gtest.h>

#include <string>

#include "tests/data/BuiltFiles.h"
#include "tools/MapSource.h"
#include "tools/UnitRecord.h"

using namespace mapdata;
using datacheck::ForEachHex;

namespace {

constexpr std::uint16_t kNothing = 0xFFFF;

struct Scenario {
  explicit Scenario(int i) : name(kScenarioNames[i]), index(i) {
    bytes = datacheck::ReadWhole(mgtest::DataDir() / "ScenData" / (name + ".DAT"));
  }
  std::uint16_t Area(Hex h) const { return datacheck::U16(bytes, (std::size_t(h.col) * 27 + h.row) * 2); }
  std::uint16_t Control(Hex h) const { return datacheck::U16(bytes, 1566 + (std::size_t(h.col) * 27 + h.row) * 2); }
  int Units(int side) const {
    int n = 0;
    for (int c : kUnitMix[index * 2 + side].count) n += c;
    return n;
  }
  std::string name;
  int index;
  std::vector<std::uint8_t> bytes;
};

class ScenarioFile : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(ScenarioFile, GridsHoldOnlySidesAndNothingWhereTheyMayStand) {
  Scenario scen(GetParam());
  datacheck::TerrainFile ter;
  ASSERT_EQ(scen.bytes.size(), 3132u) << scen.name;
  int startLines[2] = {0, 0};
  ForEachHex([&](Hex h) {
    std::uint16_t area = scen.Area(h), control = scen.Control(h), t = ter.Terrain(h);
    std::string at = scen.name + " " + std::to_string(h.col) + "," + std::to_string(h.row);
    EXPECT_TRUE(area == 0 || area == 1 || area == kNothing) << at;
    EXPECT_TRUE(control == 0 || control == 1 || control == kNothing) << at;
    if (t & (kTerrainSea | kTerrainBlocked)) {
      EXPECT_EQ(control, kNothing) << at;
    }
    if (area != kNothing) {
      EXPECT_EQ(t & (kTerrainSea | kTerrainBlocked | kTerrainExitBox), 0) << "start line off the land at " << at;
      EXPECT_EQ(control, area) << at;
      ++startLines[area];
    }
  });
  for (int side = 0; side < 2; ++side) EXPECT_LE(startLines[side], scen.Units(side)) << scen.name << " side " << side;
}

INSTANTIATE_TEST_SUITE_P(All, ScenarioFile, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& p) { return std::string(kScenarioNames[p.param]); });

TEST(ScenarioFiles, SpecialHexesOfTheDeploymentChecksCanBeMet) {
  datacheck::TerrainFile ter;
  auto enterable = [&](Hex h) {
    std::uint16_t t = ter.Terrain(h);
    return (t & (kTerrainClear | kTerrainForest | kTerrainMarsh | kTerrainMountain)) &&
           !(t & (kTerrainSea | kTerrainBlocked | kTerrainExitBox));
  };
  // Stalingrad, Kremenchug's west bank, Volkhov and Courland are land units may stand on.
  for (Hex h : {Hex{17, 19}, Hex{9, 15}, Hex{15, 5}, Hex{8, 3}, Hex{7, 4}, Hex{8, 4}}) EXPECT_TRUE(enterable(h));
  // Winter 1944: eight German units fit on the three Courland hexes, which the Germans hold.
  Scenario win44(7);
  int room = 0;
  for (Hex h : {Hex{8, 3}, Hex{7, 4}, Hex{8, 4}}) {
    EXPECT_EQ(win44.Control(h) == 1 || win44.Area(h) == 1, true);
    room += (ter.Terrain(h) & kTerrainMountain) ? 2 : (ter.Terrain(h) & kTerrainMarsh) ? 3 : 4;
  }
  EXPECT_GE(room, 8);
  // Winter 1943: the Soviet side can reach the hex west of Kremenchug from its own bank.
  Scenario win43(5);
  EXPECT_EQ(win43.Control(Hex{10, 15}), 0);
}

TEST(ScenarioFiles, Summer1941MajorCitiesCanAllBeManned) {
  // Soviet units with an area start code must stand on a start-line hex; the others can man the major
  // cities west of column 19 that the Soviets hold (three in Moscow, two in Leningrad, one elsewhere).
  Scenario sum41(0);
  std::vector<std::uint8_t> units = datacheck::ReadWhole(mgtest::DataDir() / "mgunit.dat");
  int free = 0, areaUnits = 0;
  for (int i = 1; i <= kUnitCount[0]; ++i) {
    std::size_t at = std::size_t(i) * kUnitRecordSize;
    if (datacheck::U16(units, at + UnitFieldNamed("Status").offset) != 0) continue;
    (datacheck::U16(units, at + UnitFieldNamed("StartCode").offset) > 88 ? areaUnits : free)++;
  }
  int needed = 0, startLines = 0;
  for (const City& city : kCities) {
    if (!(city.flags & kCityMajor) || city.hex.col >= 19 || sum41.Control(city.hex) != 0) continue;
    EXPECT_EQ(sum41.Area(city.hex), kNothing) << city.name << " on the start line";
    needed += city.index == 31 ? 3 : city.index == 10 ? 2 : 1;
  }
  ForEachHex([&](Hex h) { startLines += sum41.Area(h) == 0; });
  EXPECT_LE(needed, free);
  EXPECT_LE(startLines, areaUnits);
  // Murmansk's box cannot take a unit, so the Soviets must not hold it at the start.
  EXPECT_NE(sum41.Control(Hex{14, 1}), 0);
}
