// The file layouts: every record's field table against the offsets and sizes the files use, and the
// codec's byte order.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/ExitZoneRec.h"
#include "model/FieldCodec.h"
#include "model/HexRec.h"
#include "model/HexStack.h"
#include "model/MapTerrain.h"
#include "model/SaveGame.h"
#include "model/SaveHeader.h"
#include "model/SideRec.h"
#include "model/UnitRec.h"

namespace {

// Checks each record's field table by hand-written expected rows, held in a small struct of name,
// offset and size that mirrors a table entry. A helper template compares one record's table with
// its rows in order; the record tests only supply the numbers. Later tests build on those sizes:
// first arrays of records, then the running offsets of the saved game. The last two encode real
// values and look at single bytes, so they catch a codec that disagrees with a correct table.
struct Expect {
  const char* Name;
  std::size_t Offset;
  std::size_t Size;
};

// Compares by position, so the rows in want must stand in the order of the record's own table. The
// soundness check is a static_assert, so a broken table stops the build rather than failing a
// test.
template <class R>
void CheckLayout(std::size_t size, const std::vector<Expect>& want) {
  static_assert(LayoutIsSound<R>());
  EXPECT_EQ(Layout<R>::Size, size);
  // Guards the loop below: with a wrong count, indexing Fields by want's length could run past its
  // end. A failed ASSERT leaves only this helper, so a test that calls it several times still
  // checks its other records.
  ASSERT_EQ(Layout<R>::Fields.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const auto& f = Layout<R>::Fields[i];
    EXPECT_STREQ(f.Name, want[i].Name);
    EXPECT_EQ(f.Offset, want[i].Offset) << want[i].Name;
    EXPECT_EQ(f.Size, want[i].Size) << want[i].Name;
  }
}

// The ten fields fill the record with no gap: 28 + 14 gives 42, six two-byte fields reach 54, and
// two single bytes end at 56.
TEST(Layout, HexRecord) {
  CheckLayout<THexRec>(56, {{"Neighbor", 0, 28},
                            {"HexSide", 28, 14},
                            {"BaseTerrain", 42, 2},
                            {"Terrain", 44, 2},
                            {"City", 46, 2},
                            {"Country", 48, 2},
                            {"Resource", 50, 2},
                            {"Control", 52, 2},
                            {"Occupied", 54, 1},
                            {"Battle", 55, 1}});
}

// Two gaps must stay in the table: OpOfs ends at 50 but Revealed starts at 52, and HQBlitz ends at
// 72 but AirStrike starts at 73. Fields are packed without alignment, so EntrySide sits at the odd
// offset 59. A plain copy of an aligned struct would therefore not match.
TEST(Layout, UnitRecord) {
  CheckLayout<TUnitRec>(74, {{"Side", 0, 2},          {"Uid", 2, 2},           {"SheetX", 4, 2},
                             {"SheetY", 6, 2},        {"Name", 8, 8},          {"StartCode", 16, 2},
                             {"Type", 18, 2},         {"Flags", 20, 2},        {"MaxSteps", 22, 2},
                             {"Arrival", 24, 6},      {"Status", 30, 2},       {"MovePoints", 32, 2},
                             {"Steps", 34, 2},        {"Hex", 36, 4},          {"Slot", 40, 2},
                             {"TacOfs", 42, 4},       {"OpOfs", 46, 4},        {"Revealed", 52, 1},
                             {"Supplied", 53, 1},     {"BattleEntered", 54, 1}, {"Engaged", 55, 1},
                             {"NewBattle", 56, 1},    {"InCommand", 57, 1},    {"Overstacked", 58, 1},
                             {"EntrySide", 59, 2},    {"RailMoves", 61, 2},    {"Augmented", 63, 1},
                             {"SatRestricted", 64, 1}, {"HQActive", 65, 1},    {"HQDisrupted", 66, 1},
                             {"HQValue", 67, 2},      {"MobState", 69, 2},     {"HQBlitz", 71, 1},
                             {"AirStrike", 73, 1}});
}

// TSideRec has a gap too: ProdPoints ends at 4 and SupremeCmds starts at 6. The last two records
// are also used inside others, so a change to THexPos moves the fields after Hex in the unit
// record.
TEST(Layout, SideStackExitZoneAndDate) {
  CheckLayout<TSideRec>(12, {{"UnitCount", 0, 2},
                             {"ProdPoints", 2, 2},
                             {"SupremeCmds", 6, 2},
                             {"FirstHQ", 8, 2},
                             {"LastHQ", 10, 2}});
  CheckLayout<THexStack>(24, {{"Count", 0, 4}, {"OverCount", 4, 4}, {"Ids", 8, 16}});
  CheckLayout<TExitZoneRec>(
      16, {{"EdgeGroup", 0, 4}, {"Box", 4, 4}, {"Owner", 8, 2}, {"Holder", 10, 2}, {"Inner", 12, 4}});
  CheckLayout<TGameDate>(6, {{"Year", 0, 2}, {"Month", 2, 2}, {"Half", 4, 2}});
  CheckLayout<THexPos>(4, {{"Col", 0, 2}, {"Row", 2, 2}});
}

// There is no padding here, although MoveFileFlag is one byte at 22 and pushes Date to the odd
// offset 23. Every field after it depends on that: Date's 6 bytes put Season at 29, and the run
// ends at 54.
TEST(Layout, SaveHeader) {
  CheckLayout<TSaveHeader>(54, {{"GameId", 0, 4},
                                {"PlayMode", 4, 2},
                                {"LocalSide", 6, 2},
                                {"PhasingSide", 8, 2},
                                {"GameStep", 10, 2},
                                {"TurnFirstSide", 12, 2},
                                {"DeployFirstSide", 14, 2},
                                {"PlayerTurnsDone", 16, 2},
                                {"PhaseModeArg", 18, 2},
                                {"MoveFileStep", 20, 2},
                                {"MoveFileFlag", 22, 1},
                                {"Date", 23, 6},
                                {"Season", 29, 4},
                                {"SeasonYear", 33, 2},
                                {"ScenSeason", 35, 4},
                                {"ScenYear", 39, 2},
                                {"Campaign", 41, 1},
                                {"TurnNumber", 42, 2},
                                {"Weather", 44, 4},
                                {"VerifyEndPhase", 48, 1},
                                {"VerifyUnsupportedAttacks", 49, 1},
                                {"AutoSaveGame", 50, 1},
                                {"ShowOwnership", 51, 1},
                                {"MoveFileFormat", 52, 1},
                                {"AutoFireSelect", 53, 1}});
}

// Each size is the element count times the packed record size, with nothing between elements: 29 x
// 27 is 783 hexes, and 783 x 56 is 43848. The units give 2 x 80 x 74, which is 11840.
TEST(Layout, ArraysOfTheSavedGame) {
  EXPECT_EQ((FileSize<THexRec[29][27]>()), 43848u);
  EXPECT_EQ((FileSize<TUnitRec[2][80]>()), 11840u);
  EXPECT_EQ((FileSize<TSideRec[2]>()), 24u);
  EXPECT_EQ((FileSize<THexStack[29][27]>()), 18792u);
  EXPECT_EQ((FileSize<TExitZoneRec[24]>()), 384u);
  EXPECT_EQ((FileSize<std::uint8_t[29][27][2]>()), 1566u);
  EXPECT_EQ((FileSize<std::int16_t[89]>()), 178u);
}

// The chain starts after a four-byte word, so the header is at 4, the name at 4 + 54 = 58 and the
// hexes at 58 + 80 = 138. Each line relies on the one above, so the first failure shows which part
// moved.
TEST(Layout, SavedGameAndDataFiles) {
  // Each part of the saved game starts where the one before it ends.
  EXPECT_EQ(SaveHeaderOffset, FileSize<std::uint32_t>());
  EXPECT_EQ(SaveNameOffset, SaveHeaderOffset + FileSize<TSaveHeader>());
  EXPECT_EQ(SaveHexArrayOffset, SaveNameOffset + 80);
  EXPECT_EQ(SaveUnitsOffset, SaveHexArrayOffset + FileSize<THexRec[29][27]>());
  EXPECT_EQ(SaveSideInfoOffset, SaveUnitsOffset + FileSize<TUnitRec[2][80]>());
  EXPECT_EQ(SaveHexStacksOffset, SaveSideInfoOffset + FileSize<TSideRec[2]>());
  EXPECT_EQ(SaveExitZonesOffset, SaveHexStacksOffset + FileSize<THexStack[29][27]>());
  EXPECT_EQ(SaveSupplyMapOffset, SaveExitZonesOffset + FileSize<TExitZoneRec[24]>());
  EXPECT_EQ(SavePortUsesOffset, SaveSupplyMapOffset + FileSize<std::uint8_t[29][27][2]>());
  EXPECT_EQ(SaveGameSize, SavePortUsesOffset + FileSize<std::int16_t[89]>());
  // A fixed total backs up the chain. The lines above compare constants with computed sizes, and
  // both sides could shift together if a record grew; this number would not.
  EXPECT_EQ(SaveGameSize, 76770u);
  // Works out at 18 bytes for each of the 783 cells.
  EXPECT_EQ((FileSize<TTerrainCell[29][27]>()), 14094u);
}

// Values are picked so that a swapped byte order or a lost sign shows: 0x1234 must be stored as 34
// 12, and the column -2, which is FFFE, as FE FF. The same bytes are then decoded into a second
// record, so both directions are tested against one buffer.
TEST(Layout, LittleEndianAndSignedWords) {
  TUnitRec u;
  u.Side = 1;
  u.Uid = 0x1234;
  u.Steps = -1;
  u.Hex = {-2, 26};
  std::memcpy(u.Name, "ABCDEFGH", 8);
  u.HQValue = -300;
  std::uint8_t bytes[74];
  // The buffer starts with a value that is neither zero nor expected below, so a byte the encoder
  // skips stands out.
  std::memset(bytes, 0xEE, sizeof bytes);
  EncodeTo(u, bytes);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 0x34);
  EXPECT_EQ(bytes[3], 0x12);
  // The length is given because the eight letters fill the field and leave no room for a
  // terminating zero.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 8), 8), "ABCDEFGH");
  EXPECT_EQ(bytes[34], 0xFF);
  EXPECT_EQ(bytes[35], 0xFF);
  EXPECT_EQ(bytes[36], 0xFE);
  EXPECT_EQ(bytes[37], 0xFF);
  // Reserved bytes are written as zero, never as whatever was in the buffer.
  EXPECT_EQ(bytes[50], 0);
  EXPECT_EQ(bytes[51], 0);
  EXPECT_EQ(bytes[72], 0);
  TUnitRec back;
  DecodeFrom(back, bytes);
  EXPECT_EQ(back.Uid, 0x1234);
  EXPECT_EQ(back.Steps, -1);
  EXPECT_EQ(back.Hex, (THexPos{-2, 26}));
  EXPECT_EQ(back.HQValue, -300);
  EXPECT_EQ(std::memcmp(back.Name, "ABCDEFGH", 8), 0);
}

TEST(Layout, ArraysAreColumnMajor) {
  // Static storage keeps these large arrays, one of them 43848 bytes, off the stack.
  static THexRec hexes[29][27];
  hexes[1][2].City = 0x0102;  // byte 1 x 1512 + 2 x 56 + 46
  static std::uint8_t bytes[43848];
  EncodeTo(hexes, bytes);
  // The column is the outer index, so one column spans 27 x 56 = 1512 bytes and a row step within
  // it 56. Swapping the two indices would put this city at another offset. The low byte comes
  // first.
  EXPECT_EQ(bytes[1512 + 112 + 46], 0x02);
  EXPECT_EQ(bytes[1512 + 112 + 47], 0x01);
}

}  // namespace
