#pragma once
// The fixed tables of the map that the data files must agree with: cities, resource centres, exit
// zones, campaign areas and the unit mix of each scenario. The game holds the same tables in its
// rules; the data tools and their checks use this copy.

#include <array>
#include <cstdint>

namespace mapdata {

constexpr int kCols = 28;
constexpr int kRows = 26;

struct Hex {
  int col = 0;
  int row = 0;
  friend constexpr bool operator==(Hex, Hex) = default;
};

// City flags.
constexpr unsigned kCityTown = 0x01;
constexpr unsigned kCityMajor = 0x02;
constexpr unsigned kCityMinor = 0x04;
constexpr unsigned kCityFortress = 0x08;
constexpr unsigned kCityPort = 0x10;
constexpr unsigned kCityControllingPort = 0x20;

struct City {
  int index;
  const char* name;
  Hex hex;
  unsigned flags;
  int value;
  int seaZone;
};

inline constexpr std::array<City, 88> kCities = {{
    {1, "Danzig", {3, 5}, 0x22, 2, 1},
    {2, "Konigsberg", {5, 6}, 0x12, 1, 1},
    {3, "Warsaw", {3, 8}, 0x02, 2, 0},
    {4, "Lodz", {2, 7}, 0x01, 0, 0},
    {5, "Lublin", {4, 9}, 0x01, 0, 0},
    {6, "Lvov", {4, 11}, 0x01, 0, 0},
    {7, "Brest-Litovsk", {5, 9}, 0x01, 0, 0},
    {8, "Riga", {9, 5}, 0x22, 1, 2},
    {9, "Tallinn", {11, 3}, 0x11, 0, 3},
    {10, "Leningrad", {14, 4}, 0x2a, 6, 3},
    {11, "Bucharest", {2, 16}, 0x02, 1, 0},
    {12, "Odessa", {6, 16}, 0x12, 1, 4},
    {13, "Nikolaev", {7, 17}, 0x01, 0, 4},
    {14, "Sevastopol", {7, 20}, 0x29, 0, 4},
    {15, "Kirovograd", {8, 15}, 0x01, 0, 0},
    {16, "Simferopol", {8, 19}, 0x01, 0, 0},
    {17, "Krivoy Rog", {9, 17}, 0x01, 0, 0},
    {18, "Kerch", {9, 20}, 0x11, 0, 5},
    {19, "Kremenchug", {10, 15}, 0x01, 0, 0},
    {20, "Dnepropetrovsk", {10, 16}, 0x02, 2, 0},
    {21, "Zaporozhye", {10, 17}, 0x02, 1, 0},
    {22, "Novorossiysk", {10, 20}, 0x11, 0, 5},
    {23, "Poltava", {11, 15}, 0x01, 0, 0},
    {24, "Kharkov", {12, 15}, 0x02, 2, 0},
    {25, "Stalino", {12, 17}, 0x02, 2, 0},
    {26, "Mariupol", {12, 18}, 0x11, 0, 6},
    {27, "Krasnodar", {12, 20}, 0x01, 0, 0},
    {28, "Batumi", {12, 24}, 0x21, 0, 5},
    {29, "Rostov", {13, 19}, 0x22, 1, 6},
    {30, "Voroshilovgrad", {13, 18}, 0x01, 0, 0},
    {31, "Moscow", {16, 10}, 0x02, 10, 0},
    {32, "Varna", {2, 18}, 0x14, 0, 4},
    {33, "Constanta", {3, 18}, 0x14, 0, 4},
    {34, "Kishinev", {5, 16}, 0x01, 0, 0},
    {35, "Memel", {6, 5}, 0x14, 0, 1},
    {36, "Ventspils", {8, 3}, 0x14, 0, 1},
    {37, "Vinnitsa", {6, 13}, 0x01, 0, 0},
    {38, "Zhitomir", {7, 13}, 0x01, 0, 0},
    {39, "Kaunas", {8, 6}, 0x01, 0, 0},
    {40, "Vilna", {8, 7}, 0x01, 0, 0},
    {41, "Kiev", {8, 12}, 0x02, 1, 0},
    {42, "Minsk", {9, 9}, 0x02, 1, 0},
    {43, "Gomel", {10, 11}, 0x01, 0, 0},
    {44, "Vitebsk", {11, 8}, 0x01, 0, 0},
    {45, "Mogilev", {11, 10}, 0x01, 0, 0},
    {46, "Smolensk", {12, 10}, 0x01, 0, 0},
    {47, "Bryansk", {12, 11}, 0x02, 1, 0},
    {48, "Orel", {13, 12}, 0x01, 0, 0},
    {49, "Kursk", {13, 14}, 0x01, 0, 0},
    {50, "Kaluga", {15, 11}, 0x01, 0, 0},
    {51, "Tula", {15, 12}, 0x02, 1, 0},
    {52, "Voronezh", {15, 15}, 0x02, 1, 0},
    {53, "Tbilisi", {15, 25}, 0x02, 1, 0},
    {54, "Kalinin", {16, 8}, 0x02, 1, 0},
    {55, "Stalingrad", {17, 19}, 0x02, 1, 0},
    {56, "Yaroslavl", {18, 9}, 0x02, 1, 0},
    {57, "Orozhonikidze", {15, 24}, 0x01, 0, 0},
    {58, "Ryazan", {16, 11}, 0x01, 0, 0},
    {59, "Grozny", {16, 24}, 0x01, 0, 0},
    {60, "Rybinsk", {17, 9}, 0x01, 0, 0},
    {61, "Tambov", {17, 14}, 0x01, 0, 0},
    {62, "Kostrama", {18, 8}, 0x01, 0, 0},
    {63, "Makhach Kala", {18, 24}, 0x11, 0, 7},
    {64, "Vologda", {19, 7}, 0x01, 0, 0},
    {65, "Ivanovo", {19, 10}, 0x01, 0, 0},
    {66, "Astrakhan", {19, 22}, 0x11, 0, 7},
    {67, "Ternopol", {5, 12}, 0x04, 0, 0},
    {68, "Cherkassy", {8, 14}, 0x04, 0, 0},
    {69, "Kirov", {25, 9}, 0x01, 0, 0},
    {70, "kineshma", {20, 9}, 0x01, 0, 0},
    {71, "Dzerzhinsk", {20, 10}, 0x01, 0, 0},
    {72, "Gorky", {21, 11}, 0x02, 3, 0},
    {73, "Kazan", {24, 12}, 0x02, 1, 0},
    {74, "Izhevsk", {27, 12}, 0x01, 0, 0},
    {75, "Ulyanovsk", {23, 14}, 0x01, 0, 0},
    {76, "Penza", {20, 14}, 0x01, 0, 0},
    {77, "Saratov", {20, 16}, 0x02, 1, 0},
    {78, "Engels", {20, 17}, 0x01, 0, 0},
    {79, "Kuibyshev", {23, 17}, 0x02, 2, 0},
    {80, "Ufa", {26, 15}, 0x02, 1, 0},
    {81, "Uralsk", {23, 19}, 0x01, 0, 0},
    {82, "Chkalov", {26, 18}, 0x01, 0, 0},
    {83, "Guryev", {23, 22}, 0x11, 0, 7},
    {84, "Aktyubinsk", {26, 20}, 0x01, 0, 0},
    {85, "Shevchuzko", {22, 25}, 0x14, 0, 7},
    {86, "Baku", {19, 26}, 0x22, 0, 7},
    {87, "Murmansk", {14, 1}, 0x02, 2, 0},
    {88, "Archangel", {22, 1}, 0x02, 2, 0},
}};

struct Resource {
  const char* name;
  Hex hex;
  int value;
};

inline constexpr std::array<Resource, 8> kResources = {{
    {"Guryev", {23, 22}, 1},
    {"Shambay", {26, 17}, 1},
    {"Ploesti", {2, 15}, 4},
    {"Krivoy Rog", {9, 17}, 1},
    {"Stalino", {12, 17}, 1},
    {"Maikop", {12, 21}, 1},
    {"Grozny", {16, 24}, 2},
    {"Baku", {19, 26}, 10},
}};

struct ExitZone {
  int edgeGroup;  // 0 west, 1 north, 2 east, 3 south
  Hex box;
  int owner;      // the side it falls back to: 0 Soviet, 1 German, -1 none
  Hex inner;
};

// Zones 1..23 (index 0 is zone 1).
inline constexpr std::array<ExitZone, 23> kExitZones = {{
    {0, {1, 4}, 1, {2, 4}},     {0, {1, 5}, 1, {2, 5}},     {0, {1, 6}, 1, {2, 6}},
    {0, {1, 7}, 1, {2, 7}},     {0, {1, 8}, 1, {2, 8}},     {0, {1, 11}, 1, {2, 10}},
    {0, {1, 13}, 1, {2, 12}},   {0, {1, 14}, 1, {2, 13}},   {0, {1, 17}, 1, {2, 16}},
    {0, {1, 18}, 1, {2, 17}},   {3, {11, 26}, -1, {11, 25}}, {3, {15, 26}, 0, {15, 25}},
    {3, {19, 26}, 0, {18, 25}}, {3, {28, 23}, 0, {27, 23}}, {2, {28, 20}, 0, {27, 20}},
    {2, {28, 19}, 0, {27, 19}}, {2, {28, 16}, 0, {27, 16}}, {2, {28, 15}, 0, {27, 15}},
    {2, {28, 12}, 0, {27, 13}}, {2, {28, 11}, 0, {27, 11}}, {1, {22, 1}, -1, {22, 2}},
    {1, {17, 2}, -1, {17, 3}},  {1, {14, 1}, -1, {14, 2}},
}};

// Countries: 0 USSR .. 8 Italy, -1 none.
inline constexpr std::array<const char*, 9> kCountryNames = {
    "USSR", "Germany", "Romania", "Hungary", "Poland", "Finland", "Bulgaria", "Turkey", "Italy"};
constexpr int kUssr = 0, kGermany = 1, kRomania = 2, kHungary = 3, kPoland = 4, kFinland = 5,
              kBulgaria = 6, kTurkey = 7, kItaly = 8;

// The hexes the loader forces to Romania, and the hex it makes clear with rail.
inline constexpr std::array<Hex, 4> kRomanianPatch = {{{4, 16}, {5, 15}, {5, 16}, {5, 17}}};
constexpr Hex kPloestiHex{2, 15};
// The rail hexsides the loader adds (hex, direction), and the side it makes sea.
struct HexSide {
  Hex hex;
  int dir;
};
inline constexpr std::array<HexSide, 5> kAddedRails = {{
    {{16, 10}, 2}, {{17, 10}, 2}, {{19, 20}, 1}, {{19, 19}, 2}, {{20, 18}, 1}}};
constexpr HexSide kSeaSide{{3, 18}, 2};
// The rail hex whose supply lets a second unit hold Leningrad.
constexpr Hex kFortressLakeHex{16, 4};

// Campaign set-up areas: codes 100..103 German, 104..107 Soviet.
struct Area {
  int code;
  std::array<Hex, 7> cells;
  int count;
};
inline constexpr std::array<Area, 8> kCampaignAreas = {{
    {100, {{{6, 5}, {6, 6}}}, 2},
    {101, {{{6, 7}, {5, 7}, {4, 7}, {4, 8}}}, 4},
    {102, {{{4, 9}, {4, 10}, {3, 10}, {2, 10}}}, 4},
    {103, {{{3, 14}, {4, 14}, {4, 15}, {3, 16}, {4, 17}, {3, 17}}}, 6},
    {104, {{{7, 5}, {7, 6}, {7, 7}}}, 3},
    {105, {{{7, 8}, {6, 8}, {5, 8}, {5, 9}}}, 4},
    {106, {{{5, 10}, {5, 11}, {4, 11}, {3, 11}, {3, 12}, {3, 13}, {4, 13}}}, 7},
    {107, {{{5, 14}, {5, 15}, {5, 16}, {5, 17}, {4, 16}}}, 5},
}};
// German unit 52 sets up here in the campaign, whatever its start code.
constexpr Hex kGermanUnit52Hex{5, 6};

// Units of each side: 64 Soviet with HQs 59..64, 56 German with HQs 52..56.
constexpr int kUnitCount[2] = {64, 56};
constexpr int kFirstHQ[2] = {59, 52};
constexpr int kLastHQ[2] = {64, 56};

// The units and steps each scenario takes, by class (0 satellite, then unit types 1..6).
struct UnitMix {
  std::array<int, 7> count;
  std::array<int, 7> steps;
};
// Index (year - 1941) * 4 + season * 2 + side.
inline constexpr std::array<UnitMix, 16> kUnitMix = {{
    {{0, 6, 30, 7, 7, 4, 0}, {0, 13, 76, 14, 14, 4, 0}},   {{2, 5, 25, 10, 1, 0, 0}, {6, 13, 94, 37, 3, 0, 0}},
    {{0, 6, 28, 1, 2, 4, 2}, {0, 10, 76, 2, 4, 12, 8}},    {{2, 5, 27, 11, 2, 0, 0}, {5, 10, 96, 30, 6, 0, 0}},
    {{0, 6, 28, 4, 4, 4, 4}, {0, 11, 88, 8, 8, 10, 12}},   {{2, 5, 30, 11, 3, 0, 0}, {8, 12, 92, 38, 10, 0, 0}},
    {{0, 6, 28, 7, 5, 4, 4}, {0, 12, 84, 16, 12, 12, 12}}, {{4, 5, 31, 11, 3, 0, 0}, {15, 10, 94, 35, 8, 0, 0}},
    {{0, 6, 29, 11, 6, 4, 4}, {0, 14, 94, 32, 18, 8, 10}}, {{3, 5, 29, 12, 3, 0, 0}, {3, 12, 90, 42, 12, 0, 0}},
    {{0, 6, 28, 11, 7, 4, 4}, {0, 12, 90, 24, 16, 10, 14}}, {{3, 5, 30, 12, 4, 0, 0}, {3, 10, 92, 38, 10, 0, 0}},
    {{0, 6, 30, 12, 7, 4, 4}, {0, 14, 94, 34, 22, 12, 15}}, {{3, 5, 29, 12, 4, 0, 0}, {11, 12, 86, 36, 12, 0, 0}},
    {{0, 5, 22, 10, 5, 1, 3}, {0, 10, 72, 30, 16, 3, 12}},  {{0, 4, 20, 8, 3, 0, 0}, {0, 9, 38, 14, 10, 0, 0}},
}};

// The scenario files, in the order of the mix table: Summer then Winter of each year.
inline constexpr std::array<const char*, 8> kScenarioNames = {
    "Sum41", "Win41", "Sum42", "Win42", "Sum43", "Win43", "Sum44", "Win44"};

}  // namespace mapdata
