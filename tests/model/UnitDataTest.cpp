/*
 * Writes unit files to disk, loads them with InitUnitData and looks at the global unit and side
 * tables that result. UnitFile supplies a complete valid file, which a test damages in one place
 * before writing it. A good file fills the tables and sets UnitsLoaded, while a refused one
 * returns an error code and leaves them alone. Separate tests cover the unit id check and the
 * player and opponent name buffers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/UnitData.h"
#include "tests/model/support/ModelFixture.h"

namespace {

using mgtest::ModelTest;
using mgtest::UnitFile;
using UnitDataTest = ModelTest;

TEST_F(UnitDataTest, NewGameReadsTheFileAndRenamesTwoUnits) {
  UnitFile file;
  // These eight bytes fill the name field completely, so reading the name back must stop at the
  // field's end. On loading, the first two characters become "50" and " Guard" is kept.
  std::memcpy(file.Units[SideSoviet][41].Name, "XX Guard", 8);  // no terminator in the field
  std::memcpy(file.Units[SideGerman][42].Name, "AB", 3);
  file.Units[SideGerman][7].Arrival = {1942, 3, 2};
  file.Units[SideGerman][7].Status = StatusReinforcement;
  file.Write();
  ASSERT_TRUE(InitUnitData(HFILE_ERROR).Ok());
  EXPECT_EQ(UnitNameOf(Units[SideSoviet][41]), "50 Guard");
  EXPECT_EQ(UnitNameOf(Units[SideGerman][42]), "59");
  EXPECT_EQ(UnitNameOf(Units[SideSoviet][3]), "S3");
  EXPECT_EQ(Units[SideGerman][7].Arrival, (TGameDate{1942, 3, 2}));
  EXPECT_EQ(SideInfo[SideSoviet].UnitCount, 64);
  EXPECT_EQ(SideInfo[SideGerman].LastHQ, 56);
  EXPECT_TRUE(gModel.UnitsLoaded);
}

TEST_F(UnitDataTest, BadUnitFilesAreRefusedAndChangeNothing) {
  Units[SideSoviet][1].Steps = 3;  // a mark the refused loads must leave alone
  struct Case {
    const char* What;
    int Side, Index;
    void (*Damage)(TUnitRec&);
  } cases[] = {
      {"side", 0, 5, [](TUnitRec& u) { u.Side = 1; }},
      {"uid", 1, 9, [](TUnitRec& u) { u.Uid = 10; }},
      {"type 0", 0, 64, [](TUnitRec& u) { u.Type = 0; }},
      {"type 7", 1, 56, [](TUnitRec& u) { u.Type = 7; }},
      {"status", 0, 2, [](TUnitRec& u) { u.Status = 4; }},
      {"no steps", 0, 2, [](TUnitRec& u) { u.MaxSteps = 0; }},
      {"five steps", 1, 2, [](TUnitRec& u) { u.MaxSteps = u.Steps = 5; }},
      {"start code 89", 0, 2, [](TUnitRec& u) { u.StartCode = 89; }},
      {"start code 108", 1, 3, [](TUnitRec& u) { u.StartCode = 108; }},
      {"slot", 0, 4, [](TUnitRec& u) { u.Slot = 4; }},
      {"hex", 1, 4, [](TUnitRec& u) { u.Hex = {29, 3}; }},
      {"negative hex", 1, 4, [](TUnitRec& u) { u.Hex = {-1, 3}; }},
      {"entry side", 1, 4, [](TUnitRec& u) { u.EntrySide = 7; }},
      {"arrival month", 1, 5, [](TUnitRec& u) { u.Status = StatusReinforcement, u.Arrival = {1942, 12, 1}; }},
      {"arrival half", 1, 5, [](TUnitRec& u) { u.Status = StatusReinforcement, u.Arrival = {1942, 1, 3}; }},
  };
  // Each round starts from a fresh valid file with a single fault, so the refusal can only be due
  // to that fault. Code 14 means bad contents, and the message must name the file.
  for (const Case& c : cases) {
    UnitFile file;
    c.Damage(file.Units[c.Side][c.Index]);
    file.Write();
    LoadResult r = InitUnitData(HFILE_ERROR);
    EXPECT_EQ(r.Code, 14) << c.What;
    EXPECT_NE(std::strstr(r.Message, UnitDataFile), nullptr) << c.What << ": " << r.Message;
    EXPECT_EQ(Units[SideSoviet][1].Steps, 3) << c.What;
    EXPECT_FALSE(gModel.UnitsLoaded) << c.What;
  }
}

// Entry 0 and entries past the side's count are unused places in the table. Nonsense in them must
// not make the file fail.
TEST_F(UnitDataTest, UnitsBeyondTheCountAreNotJudged) {
  UnitFile file;
  file.Units[SideSoviet][70].Type = 0;  // Soviet units are 1..64
  file.Units[SideSoviet][0].Type = 99;
  file.Write();
  EXPECT_TRUE(InitUnitData(HFILE_ERROR).Ok());
}

TEST_F(UnitDataTest, MissingOrShortFile) {
  WithoutInstalledData();
  EXPECT_EQ(InitUnitData(HFILE_ERROR).Code, 13);
  auto bytes = UnitFile().Bytes();
  // One missing byte is enough for a refusal. It gives code 14, like bad contents, whereas an
  // absent file gives 13.
  bytes.pop_back();
  mgtest::WriteBytes(UnitDataFile, bytes);
  EXPECT_EQ(InitUnitData(HFILE_ERROR).Code, 14);
}

TEST_F(UnitDataTest, UidMismatchIsReported) {
  SideInfo[SideSoviet].UnitCount = 3;
  SideInfo[SideGerman].UnitCount = 2;
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= 3; ++i) Units[s][i].Uid = static_cast<std::uint16_t>(i);
  // Only this id differs from its index, and it lies within the German count of 2, so exactly one
  // report is expected.
  Units[SideGerman][2].Uid = 5;
  CheckUnitIds();
  EXPECT_EQ(host.Calls, std::vector<std::string>{"FatalError German Uid mismatch [2] [0]"});
}

TEST_F(UnitDataTest, PlayerAndOpponentNames) {
  std::snprintf(PlayerName, sizeof PlayerName, "Anna");
  char buf[10];
  std::memset(buf, 'x', sizeof buf);
  GetPlayerName(buf, sizeof buf);
  EXPECT_STREQ(buf, "Anna");
  EXPECT_EQ(buf[5], 'x');  // strncpy: no more than the name and its terminator
  // Three bytes hold "Ann" and leave no room for a terminator, so the result is compared by length
  // and not as a C string.
  char small[3];
  GetPlayerName(small, sizeof small);
  EXPECT_EQ(std::string(small, 3), "Ann");

  // 79 characters is the longest name accepted. The one with 80 is ignored as a whole, not cut
  // short, and the earlier name stays.
  std::string n79(79, 'a'), n80(80, 'b');
  SetOpponentName(n79.c_str());
  EXPECT_EQ(std::string(OpponentName), n79);
  SetOpponentName(n80.c_str());
  EXPECT_EQ(std::string(OpponentName), n79);
  PlayMode = ModePBEM;
  EXPECT_TRUE(IsPBEMMode());
  EXPECT_FALSE(IsInteractiveMode());
}

}  // namespace
