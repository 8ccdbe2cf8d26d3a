/*
 * Constant data that the map build and the rules look up by row number. A hex record keeps a
 * city's row, so reordering CityTable would change what THexRec::City means and break constants
 * such as CityMoscow. Resources stands beside it with its own points, tied to a city only by lying
 * in the same hex.
 */
#include "model/MapTables.h"

#include "model/HexRec.h"
#include "model/UnitRec.h"

// The columns are flags, hex, name, production points and sea zone. Flags add up from the bits in
// MapTables.h: Leningrad's 0x2a is CityZonePort 0x20, CityFortress 0x08 and CityMajor 0x02. A zone
// port carries 0x20 without CityPort's 0x10, so a test for CityPort alone misses Danzig, Riga and
// Baku. Each sea zone has exactly one such row: 1 Danzig, 2 Riga, 3 Leningrad, 4 Sevastopol, 5
// Batumi, 6 Rostov, 7 Baku. Row 0 is empty because City 0 means no city.
const TCityRec CityTable[CityCount + 1] = {
    {0, {0, 0}, "", 0, 0},
    {0x22, {3, 5}, "Danzig", 2, 1},  // 1
    {0x12, {5, 6}, "Konigsberg", 1, 1},  // 2
    {0x02, {3, 8}, "Warsaw", 2, 0},  // 3
    {0x01, {2, 7}, "Lodz", 0, 0},  // 4
    {0x01, {4, 9}, "Lublin", 0, 0},  // 5
    {0x01, {4, 11}, "Lvov", 0, 0},  // 6
    {0x01, {5, 9}, "Brest-Litovsk", 0, 0},  // 7
    {0x22, {9, 5}, "Riga", 1, 2},  // 8
    {0x11, {11, 3}, "Tallinn", 0, 3},  // 9
    {0x2a, {14, 4}, "Leningrad", 6, 3},  // 10
    {0x02, {2, 16}, "Bucharest", 1, 0},  // 11
    {0x12, {6, 16}, "Odessa", 1, 4},  // 12
    {0x01, {7, 17}, "Nikolaev", 0, 4},  // 13
    {0x29, {7, 20}, "Sevastopol", 0, 4},  // 14
    {0x01, {8, 15}, "Kirovograd", 0, 0},  // 15
    {0x01, {8, 19}, "Simferopol", 0, 0},  // 16
    {0x01, {9, 17}, "Krivoy Rog", 0, 0},  // 17
    {0x11, {9, 20}, "Kerch", 0, 5},  // 18
    {0x01, {10, 15}, "Kremenchug", 0, 0},  // 19
    {0x02, {10, 16}, "Dnepropetrovsk", 2, 0},  // 20
    {0x02, {10, 17}, "Zaporozhye", 1, 0},  // 21
    {0x11, {10, 20}, "Novorossiysk", 0, 5},  // 22
    {0x01, {11, 15}, "Poltava", 0, 0},  // 23
    {0x02, {12, 15}, "Kharkov", 2, 0},  // 24
    {0x02, {12, 17}, "Stalino", 2, 0},  // 25
    {0x11, {12, 18}, "Mariupol", 0, 6},  // 26
    {0x01, {12, 20}, "Krasnodar", 0, 0},  // 27
    {0x21, {12, 24}, "Batumi", 0, 5},  // 28
    {0x22, {13, 19}, "Rostov", 1, 6},  // 29
    {0x01, {13, 18}, "Voroshilovgrad", 0, 0},  // 30
    {0x02, {16, 10}, "Moscow", 10, 0},  // 31
    {0x14, {2, 18}, "Varna", 0, 4},  // 32
    {0x14, {3, 18}, "Constanta", 0, 4},  // 33
    {0x01, {5, 16}, "Kishinev", 0, 0},  // 34
    {0x14, {6, 5}, "Memel", 0, 1},  // 35
    {0x14, {8, 3}, "Ventspils", 0, 1},  // 36
    {0x01, {6, 13}, "Vinnitsa", 0, 0},  // 37
    {0x01, {7, 13}, "Zhitomir", 0, 0},  // 38
    {0x01, {8, 6}, "Kaunas", 0, 0},  // 39
    {0x01, {8, 7}, "Vilna", 0, 0},  // 40
    {0x02, {8, 12}, "Kiev", 1, 0},  // 41
    {0x02, {9, 9}, "Minsk", 1, 0},  // 42
    {0x01, {10, 11}, "Gomel", 0, 0},  // 43
    {0x01, {11, 8}, "Vitebsk", 0, 0},  // 44
    {0x01, {11, 10}, "Mogilev", 0, 0},  // 45
    {0x01, {12, 10}, "Smolensk", 0, 0},  // 46
    {0x02, {12, 11}, "Bryansk", 1, 0},  // 47
    {0x01, {13, 12}, "Orel", 0, 0},  // 48
    {0x01, {13, 14}, "Kursk", 0, 0},  // 49
    {0x01, {15, 11}, "Kaluga", 0, 0},  // 50
    {0x02, {15, 12}, "Tula", 1, 0},  // 51
    {0x02, {15, 15}, "Voronezh", 1, 0},  // 52
    {0x02, {15, 25}, "Tbilisi", 1, 0},  // 53
    {0x02, {16, 8}, "Kalinin", 1, 0},  // 54
    {0x02, {17, 19}, "Stalingrad", 1, 0},  // 55
    {0x02, {18, 9}, "Yaroslavl", 1, 0},  // 56
    {0x01, {15, 24}, "Orozhonikidze", 0, 0},  // 57
    {0x01, {16, 11}, "Ryazan", 0, 0},  // 58
    {0x01, {16, 24}, "Grozny", 0, 0},  // 59
    {0x01, {17, 9}, "Rybinsk", 0, 0},  // 60
    {0x01, {17, 14}, "Tambov", 0, 0},  // 61
    {0x01, {18, 8}, "Kostrama", 0, 0},  // 62
    {0x11, {18, 24}, "Makhach Kala", 0, 7},  // 63
    {0x01, {19, 7}, "Vologda", 0, 0},  // 64
    {0x01, {19, 10}, "Ivanovo", 0, 0},  // 65
    {0x11, {19, 22}, "Astrakhan", 0, 7},  // 66
    {0x04, {5, 12}, "Ternopol", 0, 0},  // 67
    {0x04, {8, 14}, "Cherkassy", 0, 0},  // 68
    {0x01, {25, 9}, "Kirov", 0, 0},  // 69
    {0x01, {20, 9}, "kineshma", 0, 0},  // 70
    {0x01, {20, 10}, "Dzerzhinsk", 0, 0},  // 71
    {0x02, {21, 11}, "Gorky", 3, 0},  // 72
    {0x02, {24, 12}, "Kazan", 1, 0},  // 73
    {0x01, {27, 12}, "Izhevsk", 0, 0},  // 74
    {0x01, {23, 14}, "Ulyanovsk", 0, 0},  // 75
    {0x01, {20, 14}, "Penza", 0, 0},  // 76
    {0x02, {20, 16}, "Saratov", 1, 0},  // 77
    {0x01, {20, 17}, "Engels", 0, 0},  // 78
    {0x02, {23, 17}, "Kuibyshev", 2, 0},  // 79
    {0x02, {26, 15}, "Ufa", 1, 0},  // 80
    {0x01, {23, 19}, "Uralsk", 0, 0},  // 81
    {0x01, {26, 18}, "Chkalov", 0, 0},  // 82
    {0x11, {23, 22}, "Guryev", 0, 7},  // 83
    {0x01, {26, 20}, "Aktyubinsk", 0, 0},  // 84
    {0x14, {22, 25}, "Shevchuzko", 0, 7},  // 85
    {0x22, {19, 26}, "Baku", 0, 7},  // 86
    {0x02, {14, 1}, "Murmansk", 2, 0},  // 87
    {0x02, {22, 1}, "Archangel", 2, 0},  // 88
};

// Five of the eight lie in a city's hex, and the two values are separate entries: Stalino at 12,17
// has 2 points as a city and 1 here, while Baku has 0 in CityTable and its 10 here. Ploesti must
// stay at row 2 to match ResourcePloesti.
const TResourceRec Resources[ResourceCount] = {
    {"Guryev", {23, 22}, 1}, {"Shambay", {26, 17}, 1}, {"Ploesti", {2, 15}, 4}, {"Krivoy Rog", {9, 17}, 1},
    {"Stalino", {12, 17}, 1}, {"Maikop", {12, 21}, 1}, {"Grozny", {16, 24}, 2}, {"Baku", {19, 26}, 10},
};

// Indexed by the Country constants 0..8, so the order must match them. CountryNone is -1 and has
// no entry; test for it before the lookup.
const char* const CountryNames[CountryCount] = {"USSR",    "Germany",  "Romania", "Hungary", "Poland",
                                                "Finland", "Bulgaria", "Turkey",  "Italy"};

// The two side names come first, in side-number order, and the class names follow, so a class name
// sits two entries past its place among the classes.
const char* const SideAndTypeNames[2 + UnitClassCount] = {"Soviet",   "German", "Satellite", "HQs",  "Infantry",
                                                          "Armor",    "Mech",   "Cavalry",   "Shock"};
