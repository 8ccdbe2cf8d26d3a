// Set-up files: the 489-byte file and the 240-byte packed form against hand-written bytes, the reader's
// refusals, and a file judged by the rules of a hand placement before anything changes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/ModelState.h"
#include "model/Scenario.h"
#include "model/SetupFile.h"
#include "phases/DeployChecks.h"
#include "phases/Deployment.h"
#include "phases/SetupChecks.h"
#include "tests/model/support/ModelFixture.h"
#include "tests/model/support/RulesMap.h"

using namespace mgtest;

namespace {

// Writes the low byte first, so 1942, which is 0x0796, is stored as 0x96 and then 0x07. Working
// byte by byte also allows odd offsets, which the file has from the side field on.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// Winter 1942, scenario, German; unit 1 at (10,12) with 3 steps, unit 2 at (28,26) with 1, unit 79 off.
std::vector<std::uint8_t> HandWrittenFile() {
  // The header takes 9 bytes and is followed by 80 unit records of 6 bytes each, and 9 + 480 gives
  // 489. Unit n therefore starts at 9 + 6 * n, with column, row and steps as 16-bit values.
  std::vector<std::uint8_t> b(489, 0);
  b[0] = 1;  // winter, a 32-bit word
  Put16(b, 4, 1942);
  b[6] = 0;
  Put16(b, 7, 1);  // the side, unaligned
  Put16(b, 9 + 6 * 1, 10);
  Put16(b, 9 + 6 * 1 + 2, 12);
  Put16(b, 9 + 6 * 1 + 4, 3);
  Put16(b, 9 + 6 * 2, 28);
  Put16(b, 9 + 6 * 2 + 2, 26);
  Put16(b, 9 + 6 * 2 + 4, 1);
  // These are the last two bytes of the file, 487 and 488. A reader whose layout is shifted or cut
  // short would miss them.
  Put16(b, 9 + 6 * 79 + 4, 2);
  return b;
}

// Decoding is checked against bytes written by hand, so an error made alike in encoder and decoder
// cannot cancel out. Encoding the result again must then give the same 489 bytes.
TEST(SetupFile, FieldsStandWhereTheFileHasThem) {
  static_assert(LayoutIsSound<TSetupFile>() && LayoutIsSound<TPackedSetup>());
  static_assert(FileSize<TSetupFile>() == 489 && FileSize<TPackedSetup>() == 240);
  const std::vector<std::uint8_t> bytes = HandWrittenFile();
  TSetupFile f;
  DecodeFrom(f, bytes.data());
  EXPECT_EQ(f.Season, 1u);
  EXPECT_EQ(f.Year, 1942);
  EXPECT_EQ(f.Campaign, 0);
  EXPECT_EQ(f.Side, 1);
  EXPECT_EQ(f.Units[1], (TSetupUnitRec{10, 12, 3}));
  EXPECT_EQ(f.Units[2], (TSetupUnitRec{28, 26, 1}));
  EXPECT_EQ(f.Units[79], (TSetupUnitRec{0, 0, 2}));
  std::vector<std::uint8_t> again(489);
  EncodeTo(f, again.data());
  EXPECT_EQ(again, bytes);

  // Packing drops the header and keeps three single bytes per unit, column, row and steps, so 80
  // units take 240 bytes.
  const TPackedSetup p = PackSetup(f);
  std::uint8_t packed[240];
  EncodeTo(p, packed);
  // Unit 0 is all zeros, then come units 1 and 2 with the values from the hand-written file.
  const std::uint8_t first[9] = {0, 0, 0, 10, 12, 3, 28, 26, 1};
  EXPECT_EQ(std::memcmp(packed, first, 9), 0);
  EXPECT_EQ(packed[3 * 79 + 2], 2);
}

class SetupFileIo : public ModelTest {};

// Year and season are set first because the built header takes them from the game, and
// SetupMatchesGame compares them again at the end.
TEST_F(SetupFileIo, WritesAndReadsTheWholeFile) {
  ScenYear = 1943;
  ScenSeason = SeasonSummer;
  Units[SideSoviet][4].Hex = {5, 6};
  Units[SideSoviet][4].Steps = 3;
  const TSetupFile f = BuildSetupFile(SideSoviet);
  ASSERT_EQ(WriteSetupFile("north.sov", f), SetupWrite::Ok);
  EXPECT_EQ(ReadBytes("north.sov").size(), 489u);
  TSetupFile back;
  ASSERT_EQ(ReadSetupFile("north.sov", &back), SetupRead::Ok);
  EXPECT_EQ(back, f);
  EXPECT_TRUE(SetupMatchesGame(back, SideSoviet));
}

TEST_F(SetupFileIo, ShortOrMissingFilesAreRefused) {
  std::vector<std::uint8_t> bytes = HandWrittenFile();
  // Leaves 488 bytes, the smallest possible shortfall.
  bytes.pop_back();
  WriteBytes("short.ger", bytes);
  TSetupFile f;
  // A marker value. Finding it again after both refusals shows that a failed read leaves the
  // caller's record alone.
  f.Year = 7;
  EXPECT_EQ(ReadSetupFile("short.ger", &f), SetupRead::Short);
  EXPECT_EQ(ReadSetupFile("none.ger", &f), SetupRead::NotFound);
  EXPECT_EQ(f.Year, 7);
}

TEST_F(SetupFileIo, EachHeaderFieldMustMatchTheGame) {
  ScenYear = 1942;
  ScenSeason = SeasonWinter;
  TSetupFile f;
  DecodeFrom(f, HandWrittenFile().data());
  EXPECT_TRUE(SetupMatchesGame(f, SideGerman));
  EXPECT_FALSE(SetupMatchesGame(f, SideSoviet));
  // Each row spoils one field of a fresh copy, so a refusal can only come from that field. Season
  // 0x10001 and side 0x0101 keep a 1 in their low part and catch a comparison that looks at fewer
  // bits than the field has.
  struct Row {
    const char* Name;
    void (*Spoil)(TSetupFile&);
  } rows[] = {{"season", [](TSetupFile& x) { x.Season = 0; }},
              {"season high bytes", [](TSetupFile& x) { x.Season = 0x10001; }},
              {"year", [](TSetupFile& x) { x.Year = 1943; }},
              {"campaign", [](TSetupFile& x) { x.Campaign = 1; }},
              {"side", [](TSetupFile& x) { x.Side = 0x0101; }}};
  for (const Row& r : rows) {
    TSetupFile g = f;
    r.Spoil(g);
    EXPECT_FALSE(SetupMatchesGame(g, SideGerman)) << r.Name;
  }
}

// A Summer 1942 German deployment on the open board: units 1..3 infantry of 3 steps, German hexes
// around (10,10), the sizes balanced.
class SetupRecords : public testing::Test {
 protected:
  // The year and season must be set before BuildSetupFile, which copies them into the header. The
  // three records are then overwritten, so the file differs from the live positions and a test can
  // tell checking from applying.
  void SetUp() override {
    BuildOpenMap();
    gDeployment = {};
    ScenYear = 1942;
    ScenSeason = SeasonSummer;
    SideInfo[SideGerman].UnitCount = 3;
    SetControlAll(SideGerman);
    for (int i = 1; i <= 3; ++i) MakeUnit(SideGerman, i, UnitInfantry, 3).Status = StatusOnMap;
    // Unit 1 gets a real place on the map at (2,2). Tests use that stack to see whether the unit
    // has left its old hex.
    PlaceUnit(SideGerman, 1, UnitInfantry, 3, H(2, 2)).Status = StatusOnMap;
    file = BuildSetupFile(SideGerman);
    file.Units[1] = {10, 10, 3};
    file.Units[2] = {11, 10, 3};
    // Hex (0,0) means off the map here; the three steps still count towards the balance of sizes.
    file.Units[3] = {0, 0, 3};
  }
  void TearDown() override { gDeployment = {}; }
  // Turns the null that stands for an accepted file into an empty string, so tests can compare
  // refusals as text.
  std::string Check() {
    const char* t = CheckSetupRecords(file, SideGerman, &sizes);
    return t ? t : "";
  }
  TSetupFile file;
  // Filled by the check and indexed by unit type: what is still to be adjusted for that type, 0
  // when balanced.
  std::int16_t sizes[7] = {};
  RecordingHost host;
};

TEST_F(SetupRecords, AGoodFileChangesNothingUntilApplied) {
  const ModelState before = gModel;
  // Drops what the fixture's own set-up may have recorded, so the later check for an empty list
  // concerns the staging alone.
  host.Calls.clear();
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(std::memcmp(&before.HexStacks, &gModel.HexStacks, sizeof before.HexStacks), 0);
  EXPECT_EQ(Units[SideGerman][1].Hex, H(2, 2));
  EXPECT_TRUE(host.Calls.empty());  // the staging draws nothing

  ApplyPackedSetup(PackSetup(file), SideGerman);
  EXPECT_EQ(Units[SideGerman][1].Hex, H(10, 10));
  EXPECT_EQ(Units[SideGerman][2].Hex, H(11, 10));
  // Applying must also take the unit out of the stack it stood in, not just change its Hex.
  EXPECT_EQ(HexStacks[2][2].Count[SideGerman], 0);
  EXPECT_EQ(Units[SideGerman][3].Hex, H(0, 0));
}

// Unit 1 starts on the map and its record says (0,0), so applying has to lift it off while its
// status stays StatusOnMap.
TEST_F(SetupRecords, AUnitTheFileLeavesOffKeepsNoHex) {
  file.Units[1] = {0, 0, 3};
  file.Units[3] = {12, 10, 3};
  ASSERT_EQ(Check(), "");
  ApplyPackedSetup(PackSetup(file), SideGerman);
  EXPECT_EQ(Units[SideGerman][1].Hex, H(0, 0));
  EXPECT_EQ(Units[SideGerman][1].Status, StatusOnMap);
  EXPECT_EQ(HexStacks[2][2].Count[SideGerman], 0);
}

// Spoil may change the live map or units as well as the file, since some refusals depend on both.
struct BadRecord {
  const char* Name;
  void (*Spoil)(TSetupFile&);
  const char* Refusal;
};

// The two bad-size rows keep units 1 and 2 at six steps together, 4 + 2 and 0 + 6, so the refusal
// cannot be about balance. UnbalancedSizes has valid sizes but only 2 + 3 + 3 = 8 steps where 9
// are needed.
const BadRecord kBadRecords[] = {
    {"OffTheMap", [](TSetupFile& f) { f.Units[2] = {29, 10, 3}; }, "Invalid hex to deploy"},
    {"NegativeRow", [](TSetupFile& f) { f.Units[2] = {5, -1, 3}; }, "Invalid hex to deploy"},
    {"SeaHex",
     [](TSetupFile& f) {
       At(H(11, 10)).Terrain = TerrainSea;
       f.Units[2] = {11, 10, 3};
     },
     "Invalid terrain"},
    {"EnemyHex", [](TSetupFile& f) { At(H(11, 10)).Control = SideSoviet; f.Units[2] = {11, 10, 3}; },
     "Invalid hex to deploy"},
    {"Overstack",
     [](TSetupFile& f) {
       // Unit 1 is already recorded on this hex, so units 2 and 3 make three where two fit.
       SetTerrain(H(10, 10), TerrainMountain);  // holds two
       f.Units[2] = {10, 10, 3};
       f.Units[3] = {10, 10, 3};
     },
     "Stacking exceeded"},
    {"StepsAboveMax", [](TSetupFile& f) { f.Units[1].Steps = 4; f.Units[2].Steps = 2; }, "Invalid unit size"},
    {"NoSteps", [](TSetupFile& f) { f.Units[1].Steps = 0; f.Units[2].Steps = 6; }, "Invalid unit size"},
    {"ACadre",
     [](TSetupFile& f) {
       Units[SideGerman][3].Status = StatusEliminated;
       Units[SideGerman][3].Steps = 0;
       f.Units[3] = {12, 10, 1};
     },
     "Unit not available for deployment"},
    {"UnbalancedSizes", [](TSetupFile& f) { f.Units[1].Steps = 2; }, "Need to adjust sizes"},
};

class SetupRecordRefused : public SetupRecords, public testing::WithParamInterface<BadRecord> {};

TEST_P(SetupRecordRefused, WholeFileWithTheCheck) {
  GetParam().Spoil(file);
  // Taken after Spoil, which may itself edit the map or the units; an earlier copy would blame
  // those edits on the check.
  const ModelState before = gModel;
  EXPECT_EQ(Check(), GetParam().Refusal);
  EXPECT_EQ(std::memcmp(&before.HexStacks, &gModel.HexStacks, sizeof before.HexStacks), 0);
  EXPECT_EQ(std::memcmp(&before.Units, &gModel.Units, sizeof before.Units), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, SetupRecordRefused, testing::ValuesIn(kBadRecords),
                         [](const auto& info) { return std::string(info.param.Name); });

// The live units hold 3 + 2 + 3 = 8 steps with -1 outstanding, so 9 are due. The first file has 8
// and is refused; the second has 9 and leaves 0 to adjust.
TEST_F(SetupRecords, BalancedStepsMovedBetweenUnitsPass) {
  file.Units[1].Steps = 2;
  file.Units[2].Steps = 3;
  Units[SideGerman][2].Steps = 2;  // the player had taken a step from unit 2 before
  SizesToAdjust[UnitInfantry] = -1;
  EXPECT_EQ(Check(), "Need to adjust sizes");
  file.Units[2].Steps = 3;
  file.Units[1].Steps = 3;
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(sizes[UnitInfantry], 0);
}

// Both HQs stand on Romanian hexes, at (10,10) and (11,10), which breaks the 1941 rule. The file's
// header still says 1942, so the year that counts here is the game's.
TEST_F(SetupRecords, Summer1941RulesJudgeTheFileInOrder) {
  ScenYear = 1941;
  MakeUnit(SideGerman, 1, UnitHQ, 3).Status = StatusOnMap;
  MakeUnit(SideGerman, 2, UnitHQ, 3).Status = StatusOnMap;
  At(H(10, 10)).Country = At(H(11, 10)).Country = CountryRomania;
  file.Units[3] = {12, 10, 3};
  EXPECT_EQ(Check(), "Only one HQ allowed in Romania");
}

// In a campaign a unit must keep its strength: two steps instead of three give "Invalid unit
// size", where the scenario rules above answer "Need to adjust sizes".
TEST_F(SetupRecords, CampaignFilesFollowTheAreasAndKeepStrengths) {
  Campaign = 1;
  SetCampaignAreas();
  for (int i = 1; i <= 3; ++i) Units[SideGerman][i].StartCode = AreaArmyGroupNorth;
  file.Campaign = 1;
  file.Units[1] = {6, 5, 3};
  file.Units[2] = {5, 5, 3};  // next to the area: German units may
  EXPECT_EQ(Check(), "");
  file.Units[2] = {9, 9, 3};
  EXPECT_EQ(Check(), "Invalid start line hex");
  file.Units[2] = {6, 6, 2};
  EXPECT_EQ(Check(), "Invalid unit size");
}

}  // namespace
