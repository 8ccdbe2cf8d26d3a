// The unit file read back through the unit record's layout.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "tests/data/BuiltFiles.h"
#include "tools/UnitRecord.h"

using namespace mapdata;

namespace {

// Finds a unit's record by side (0 Soviet, 1 German) and number, all records of side 0 coming
// first. Units are numbered from 1, so the tests pass over slot 0 of each side.
class UnitFile {
 public:
  UnitFile() : bytes_(datacheck::ReadWhole(mgtest::DataDir() / "mgunit.dat")) {}
  std::size_t Size() const { return bytes_.size(); }
  int Get(int side, int index, const char* field) const {
    const UnitField& f = UnitFieldNamed(field);
    // An unknown field name comes back with size 0. EXPECT is used because ASSERT needs a function
    // returning void, so the read still goes on after the failure.
    EXPECT_NE(f.size, 0u) << field;
    std::size_t at = (std::size_t(side) * kUnitsPerSide + index) * kUnitRecordSize + f.offset;
    // Fields are read unsigned, as one byte or a little-endian word, so a result is never
    // negative.
    int v = f.size == 1 ? bytes_.at(at) : datacheck::U16(bytes_, at);
    return v;
  }
  std::string Name(int side, int index) const {
    std::size_t at = (std::size_t(side) * kUnitsPerSide + index) * kUnitRecordSize + UnitFieldNamed("Name").offset;
    std::string s(reinterpret_cast<const char*>(&bytes_.at(at)), 8);
    // A name of eight characters fills the field with no zero after it; find then gives npos and
    // substr keeps all eight.
    return s.substr(0, s.find('\0'));
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

// Each field must start where the one before ended, so a gap or an overlap fails at the field that
// causes it, and the last must end at the record's size.
TEST(UnitFile, FieldTableTilesTheRecord) {
  std::size_t at = 0;
  for (const UnitField& f : kUnitFields) {
    EXPECT_EQ(f.offset, at) << f.name;
    at = f.offset + f.size;
  }
  EXPECT_EQ(at, kUnitRecordSize);
  EXPECT_EQ(UnitFieldNamed("Revealed").offset, 52u);
  EXPECT_EQ(UnitFieldNamed("NoSuchField").size, 0u);
  EXPECT_EQ(UnitFile().Size(), 11840u);
}

TEST(UnitFile, NumbersTypesAndStrengthsAreWhatTheRulesExpect) {
  UnitFile u;
  for (int s = 0; s < 2; ++s) {
    for (int i = 1; i < kUnitsPerSide; ++i) {
      SCOPED_TRACE((s ? "German unit " : "Soviet unit ") + std::to_string(i));
      // Slots past the side's last unit must be marked empty by a Uid of 0; their other fields are
      // not looked at.
      if (i > kUnitCount[s]) {
        EXPECT_EQ(u.Get(s, i, "Uid"), 0);
        continue;
      }
      EXPECT_EQ(u.Get(s, i, "Side"), s);
      EXPECT_EQ(u.Get(s, i, "Uid"), i);
      int type = u.Get(s, i, "Type");
      bool hq = i >= kFirstHQ[s] && i <= kLastHQ[s];
      // An equality of two conditions, so an HQ outside the side's HQ numbers fails as well as
      // another type inside them.
      EXPECT_EQ(type == int(kUnitHQ), hq);
      EXPECT_GE(type, 1);
      EXPECT_LE(type, 6);
      int steps = u.Get(s, i, "MaxSteps");
      EXPECT_GE(steps, 1);
      EXPECT_LE(steps, hq ? 3 : 4);
      EXPECT_EQ(u.Get(s, i, "Steps"), steps);
      std::string name = u.Name(s, i);
      EXPECT_FALSE(name.empty());
      for (char c : name) EXPECT_TRUE(c >= 0x20 && c < 0x7F);
      EXPECT_EQ(u.Get(s, i, "SheetX"), 14 * (i % 20));
      // The counters lie 20 to a row, 14 wide and 19 high, with the German ones starting four rows
      // down at 76. German unit 52 is at x = 14 * 12 = 168 and y = 76 + 19 * 2 = 114.
      EXPECT_EQ(u.Get(s, i, "SheetY"), 76 * s + 19 * (i / 20));
      bool satellite = u.Get(s, i, "Flags") & kFlagSatellite;
      EXPECT_EQ(satellite, s == 1 && (i == 37 || i == 38 || i == 48 || i == 49));
      if (u.Get(s, i, "Flags") & kFlagSupreme) {
        EXPECT_TRUE(hq);
      }
    }
  }
  // The loader writes "50" and "59" over the first two characters of these two names.
  EXPECT_EQ(u.Name(0, 41).substr(0, 2), "50");
  EXPECT_EQ(u.Name(1, 42).substr(0, 2), "59");
}

TEST(UnitFile, ForcesOfJune1941HaveAStartAndReinforcementsADate) {
  UnitFile u;
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= kUnitCount[s]; ++i) {
      SCOPED_TRACE((s ? "German unit " : "Soviet unit ") + std::to_string(i));
      int status = u.Get(s, i, "Status");
      int start = u.Get(s, i, "StartCode");
      ASSERT_TRUE(status == 0 || status == 2);
      if (status == 0) {
        // Codes 1 to 88 are city numbers and those from 100 on are areas, four for each side. A
        // code from 89 to 99 is neither and fails.
        bool city = start >= 1 && start <= 88;
        bool area = s == 1 ? (start >= 100 && start <= 103) : (start >= 104 && start <= 107);
        EXPECT_TRUE(city || area) << start;
      } else {
        EXPECT_EQ(start, 0);
        int year = u.Get(s, i, "ArrivalYear"), month = u.Get(s, i, "ArrivalMonth"), half = u.Get(s, i, "ArrivalHalf");
        // Months 0 to 11 are accepted; a lower bound is not needed as Get() returns nothing
        // negative.
        EXPECT_TRUE(year >= 1941 && year <= 1944 && month <= 11 && (half == 1 || half == 2));
      }
    }
  EXPECT_EQ(u.Get(1, 52, "Status"), 0) << "German unit 52 sets up in the campaign";
}

TEST(UnitFile, CampaignPlacesAtMostFourUnitsOnACell) {
  UnitFile u;
  for (int s = 0; s < 2; ++s) {
    // Made anew for each side, so the limit of four counts one side's units only. `dealt` counts
    // the units placed per area code, `perHex` those on each hex.
    std::map<int, int> dealt, perHex;
    for (int i = 1; i <= kUnitCount[s]; ++i) {
      if (u.Get(s, i, "Status") != 0) continue;
      int code = u.Get(s, i, "StartCode");
      Hex h;
      if (code <= 88) {
        // City codes count from 1, so code 1 is the first entry of kCities.
        h = kCities[code - 1].hex;
      } else {
        // Cells are dealt in map order: by row, then column.
        const Area& a = kCampaignAreas[code - 100];
        std::vector<Hex> cells(a.cells.begin(), a.cells.begin() + a.count);
        std::sort(cells.begin(), cells.end(), [](Hex x, Hex y) { return x.row != y.row ? x.row < y.row : x.col < y.col; });
        // Deals the cells in turn and starts over when they run out: with three cells the fourth
        // unit is back on the first.
        h = cells[dealt[code]++ % cells.size()];
        // Set after the dealing, so an area code on this unit still uses up a turn and the units
        // behind it keep their cells.
        if (s == 1 && i == 52) h = kGermanUnit52Hex;
      }
      EXPECT_LE(++perHex[h.col * 32 + h.row], 4) << "side " << s << " at " << h.col << "," << h.row;
    }
  }
}
