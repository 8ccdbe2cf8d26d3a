/*
 * Writes whole games to disk through WriteSaveGame and loads them again, checking the byte image,
 * the refusals and the failure paths. NewGame builds a known state, Save turns it into a file and
 * returns its bytes, and Resume wipes the model and runs the three loaders over one open handle.
 * Between these steps a test either edits the bytes at computed offsets or changes the model
 * before it is saved. The model is global state, so it has to be reset before a load whose effect
 * is to be seen. The recording host shows what the player would have been told.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model/HexEntry.h"
#include "model/HexMap.h"
#include "model/MapTables.h"
#include "model/SaveGame.h"
#include "model/Weather.h"
#include "model/UnitData.h"
#include "platform/sys/FileIo.h"
#include "tests/model/support/ModelFixture.h"

namespace {

using mgtest::ReadBytes;
using mgtest::WriteBytes;

constexpr const char* SaveName = "game.mg";

class SaveGameTest : public mgtest::ModelTest {
 protected:
  // A new game on the synthetic map with a few units placed, a battle and an overstacked unit.
  void NewGame() {
    // The two data files have to exist before the loaders run: HFILE_ERROR stands for no open
    // saved game, so they read these. A failed ASSERT leaves only this helper; the calling test
    // goes on with the failure recorded.
    mgtest::TerrainCells().Write();
    mgtest::UnitFile().Write();
    ASSERT_TRUE(ReadHexMapData(HFILE_ERROR).Ok());
    ASSERT_TRUE(InitUnitData(HFILE_ERROR).Ok());
    Place(SideGerman, 1, {5, 5});
    Place(SideGerman, 2, {5, 5});
    Place(SideSoviet, 1, {5, 5});
    Place(SideSoviet, 4, {8, 8});
    // Has to be set before Place: the flag makes AUHex enter unit 5 in the hex's second list, so
    // (8,8) ends with one Soviet unit in Count and one in OverCount.
    Units[SideSoviet][5].Overstacked = 1;
    Place(SideSoviet, 5, {8, 8});
    Units[SideSoviet][6].Status = StatusOnMap;  // taken for the scenario, not yet deployed
    std::snprintf(GameId, sizeof GameId, "QRS");
    SetOpponentName("Boris");
    PlayMode = ModeInteractive;
    LocalSide = SideSoviet;
    PhasingSide = SideGerman;
    GameStep = 16;
    CurDate = {1942, MonthMay, 2};
    Weather = WeatherMud;
    ScenYear = 1942;
    TurnNumber = 7;
    AutoSaveGame = 1;
    SupplyMap[5][5][1] = SupplyRail;
    PortUses[12] = 2;
    ExitZones[12].Holder = 1;
  }
  void Place(int side, int i, THexPos hex) { ASSERT_TRUE(AUHex(&Units[side][i], hex)); }

  // WriteSaveGame takes the file from the global SaveFileHandle and sets that back to HFILE_ERROR
  // when it is done, so the file is closed before ReadBytes opens it by name.
  std::vector<std::uint8_t> Save(const char* name = SaveName) {
    SaveFileHandle = _lcreat(name, 0);
    EXPECT_NE(SaveFileHandle, HFILE_ERROR);
    EXPECT_TRUE(WriteSaveGame());
    EXPECT_EQ(SaveFileHandle, HFILE_ERROR);
    return ReadBytes(name);
  }

  // The start-up sequence's resume: header, hex array, units, from one open file.
  int Resume(const char* name = SaveName) {
    ResetModelState();
    SetMapBounds(MapCols, MapRows);
    ResumeGame = 1;
    HFILE f = _lopen(name, OF_READ);
    EXPECT_NE(f, HFILE_ERROR);
    // Each step runs only when the one before it gave 0, so the result is the code of the first
    // failure; -1 keeps a refused header apart from the loaders' own codes.
    int code = LoadGameHeader(f).Ok() ? 0 : -1;
    if (code == 0) code = ReadHexMapData(f).Code;
    if (code == 0) code = InitUnitData(f).Code;
    _lclose(f);
    return code;
  }
};

TEST_F(SaveGameTest, NewGameSavedAndResumedByteForByte) {
  NewGame();
  auto first = Save();
  ASSERT_EQ(first.size(), SaveGameSize);
  EXPECT_EQ(host.Count("SetTitleMsg1 Saving Game..."), 1);
  ASSERT_EQ(Resume(), 0);
  EXPECT_EQ(ResumeStep, 16);
  EXPECT_STREQ(OpponentName, "Boris");
  EXPECT_STREQ(GameId, "QRS");
  EXPECT_EQ(OtherSide, SideGerman);
  EXPECT_EQ(NonPhasingSide, SideSoviet);
  EXPECT_EQ(Units[SideSoviet][5].Overstacked, 1);
  EXPECT_EQ(HexStacks[8][8].OverCount[SideSoviet], 1);
  EXPECT_EQ(HexArray[5][5].Battle, 1);
  // The saved step comes back in ResumeStep. GameStep, which the next save stores, has to be set
  // from it so that the second image carries 16 as well.
  GameStep = ResumeStep;
  EXPECT_EQ(Save("again.mg"), first);
}

TEST_F(SaveGameTest, ResumeGetsTheFixedPatchesAgain) {
  NewGame();
  // Three hexes get values that differ from the fixed patches, and the file carries them. The
  // values expected after the resume can therefore come only from patches applied while loading.
  HexArray[2][15].BaseTerrain = HexArray[2][15].Terrain = TerrainForest;
  HexArray[16][10].City = 0;
  HexArray[5][16].Country = CountryUSSR;
  Save();
  ASSERT_EQ(Resume(), 0);
  EXPECT_EQ(HexArray[2][15].BaseTerrain, TerrainClear | TerrainRail);
  EXPECT_EQ(HexArray[16][10].City, CityMoscow);
  EXPECT_EQ(HexArray[5][16].Country, CountryRomania);
}

// The patch puts the hex's base terrain right; the turn's mud on it stays, as on every other hex, so a
// resumed copy's map is the map of the copy that saved.
TEST_F(SaveGameTest, ResumeKeepsTheWeatherOnThePatchedHex) {
  NewGame();
  Weather = WeatherMud;
  HexArray[2][15].Terrain = TerrainInWeather(HexArray[2][15].BaseTerrain, Weather);
  // Checks the setup: mud turns this hex's clear ground with rail into marsh with rail. Without
  // that difference the last check could not tell kept weather from terrain reset to its base.
  ASSERT_EQ(HexArray[2][15].Terrain, TerrainMarsh | TerrainRail);
  Save();
  ASSERT_EQ(Resume(), 0);
  EXPECT_EQ(HexArray[2][15].BaseTerrain, TerrainClear | TerrainRail);
  EXPECT_EQ(HexArray[2][15].Terrain, TerrainMarsh | TerrainRail);
}

TEST_F(SaveGameTest, UnusedBytesAreZero) {
  NewGame();
  auto bytes = Save();
  // Column 0 and row 0 of the hex array are never built; the reserved words of the records are zero.
  std::size_t hex00 = SaveHexArrayOffset;
  // A hex record takes 56 bytes, so this covers the whole of hex (0,0), the first in the array.
  for (std::size_t i = 0; i < 56; ++i) EXPECT_EQ(bytes[hex00 + i], 0) << i;
  std::size_t unit = SaveUnitsOffset + 3 * 74;
  EXPECT_EQ(bytes[unit + 50], 0);
  EXPECT_EQ(bytes[unit + 51], 0);
  EXPECT_EQ(bytes[unit + 72], 0);
  EXPECT_EQ(bytes[SaveSideInfoOffset + 4], 0);
}

TEST_F(SaveGameTest, ForeignMagicIsRefusedFirst) {
  NewGame();
  auto bytes = Save();
  bytes[0] = 0x03;
  WriteBytes(SaveName, bytes);
  // Differs from the saved ModeInteractive, so a header applied in spite of the refusal would
  // show.
  PlayMode = ModeSolitaire;
  HFILE f = _lopen(SaveName, OF_READ);
  EXPECT_FALSE(LoadGameHeader(f).Ok());
  _lclose(f);
  EXPECT_EQ(PlayMode, ModeSolitaire);
}

// Offsets of fields inside the image.
std::size_t UnitAt(int side, int i, std::size_t field) { return SaveUnitsOffset + (side * 80 + i) * 74 + field; }
// Records lie column by column, 27 rows to each: hex (7,7) is record 7 * 27 + 7 = 196, so it
// starts 196 * 56 = 10976 bytes into the array.
std::size_t HexAt(int col, int row, std::size_t field) { return SaveHexArrayOffset + (col * 27 + row) * 56 + field; }
std::size_t StackAt(int col, int row, std::size_t field) { return SaveHexStacksOffset + (col * 27 + row) * 24 + field; }

TEST_F(SaveGameTest, DamagedSavesAreRefusedWithTheStateUntouched) {
  NewGame();
  const auto good = Save();
  // Each case writes a few bytes over a good image, low byte first: 0x94, 0x07 is 0x0794, or 1940.
  // Header offsets are given as 4 plus the field's place, since four bytes come before the fields.
  struct Case {
    const char* What;
    std::size_t Offset;
    // Some rows hold values that are fine alone but contradict another record. Unit 2 of side 1,
    // the second of its side to enter (5,5), claims slot 0; ten bytes from the status on put unit
    // 7 of side 0 at (12,12), whose stack does not list it.
    std::vector<std::uint8_t> Bytes;
  } cases[] = {
      {"play mode", 4 + 4, {3, 0}},
      {"local side", 4 + 6, {2, 0}},
      {"phasing side", 4 + 8, {0xFF, 0xFF}},
      {"game step", 4 + 10, {33, 0}},
      {"month", 4 + 25, {12, 0}},
      {"half", 4 + 27, {0, 0}},
      {"season", 4 + 29, {2, 0, 0, 0}},
      {"scenario year", 4 + 39, {0x94, 0x07}},  // 1940
      {"weather", 4 + 44, {3, 0, 0, 0}},
      {"move file step", 4 + 20, {8, 0}},
      {"city", HexAt(7, 7, 46), {89, 0}},
      {"country", HexAt(7, 7, 48), {9, 0}},
      {"control", HexAt(7, 7, 52), {2, 0}},
      {"neighbour", HexAt(7, 7, 4), {9, 0}},
      {"unit side", UnitAt(0, 10, 0), {1, 0}},
      {"unit uid", UnitAt(1, 10, 2), {11, 0}},
      {"unit type", UnitAt(1, 10, 18), {7, 0}},
      {"unit status", UnitAt(1, 10, 30), {4, 0}},
      {"unit steps", UnitAt(1, 10, 34), {9, 0}},
      {"start code", UnitAt(0, 10, 16), {99, 0}},
      {"unit hex", UnitAt(0, 10, 36), {30, 0}},
      {"unit count", SaveSideInfoOffset, {80, 0}},
      {"HQ range", SaveSideInfoOffset + 12 + 10, {90, 0}},
      {"stack count", StackAt(9, 9, 0), {5, 0}},
      {"stack ids", StackAt(9, 9, 0), {1, 0}},
      {"lists overlap", StackAt(8, 8, 0 + 2), {4, 0}},
      {"unit off its slot", UnitAt(1, 2, 40), {0, 0}},
      {"unit in no list", UnitAt(0, 7, 30), {1, 0, 0, 0, 0, 0, 12, 0, 12, 0}},
      {"stack off the map", StackAt(0, 3, 0), {1, 0}},
      {"exit zone box", SaveExitZonesOffset + 3 * 16 + 4, {2, 0}},
      {"exit zone owner", SaveExitZonesOffset + 3 * 16 + 8, {2, 0}},
  };
  // Every case starts from a fresh copy of the good image, so the cases do not add up. PlayMode
  // and OpponentName get values the file does not hold, which would expose a loader that stores
  // fields before it has checked them all.
  for (const Case& c : cases) {
    auto bytes = good;
    std::memcpy(bytes.data() + c.Offset, c.Bytes.data(), c.Bytes.size());
    WriteBytes("bad.mg", bytes);
    ResetModelState();
    PlayMode = ModeSolitaire;
    std::snprintf(OpponentName, sizeof OpponentName, "Keep");
    HFILE f = _lopen("bad.mg", OF_READ);
    LoadResult r = LoadGameHeader(f);
    _lclose(f);
    EXPECT_FALSE(r.Ok()) << c.What;
    EXPECT_EQ(std::strncmp(r.Message, "Bad file format", 15), 0) << c.What << ": " << r.Message;
    EXPECT_EQ(PlayMode, ModeSolitaire) << c.What;
    EXPECT_STREQ(OpponentName, "Keep") << c.What;
  }
}

// Unit 7 of side s in its first list and unit 7 of the other side in its second list, in one hex.
void Overlap(int s, THexPos hex) {
  ASSERT_TRUE(AUHex(&Units[s][7], hex));
  // Entering by AUHex is refused for this unit, so its record and the stack are filled in by hand.
  // One side's second list uses the cells of the other side's first list, and as both units are
  // number 7, the single id in Ids[s][0] names them both.
  TUnitRec& other = Units[1 - s][7];
  other.Overstacked = 1;
  other.Status = StatusOnMap;
  other.Hex = hex;
  other.Slot = 0;
  THexStack& st = HexStacks[hex.Col][hex.Row];
  st.Ids[s][0] = 7;
  st.OverCount[1 - s] = 1;
}

// States that entering and leaving hexes never leave behind, written as the game would write them:
// each is refused before anything changes.
TEST_F(SaveGameTest, StatesNoRuleMakesAreRefused) {
  struct Case {
    const char* What;
    // Runs after NewGame and before the save. Flipping HexsideRail on the north side of (7,7), for
    // example, leaves the neighbour's copy of that hexside as it was.
    void (*Craft)();
  } cases[] = {
      // Entering a hex refuses these; a crafted file holds them. Both units sit in Ids[s][0].
      {"a Soviet first list and a German second list in one hex", [] { Overlap(SideSoviet, {10, 10}); }},
      {"a German first list and a Soviet second list in one hex", [] { Overlap(SideGerman, {11, 11}); }},
      {"a hexside whose two hexes disagree", [] { HexArray[7][7].HexSide[DirN] ^= HexsideRail; }},
      {"an empty hex marked occupied", [] { HexArray[12][12].Occupied = 1; }},
      {"an occupied hex marked empty", [] { HexArray[8][8].Occupied = 0; }},
      {"a battle with one side", [] { HexArray[8][8].Battle = 1; }},
      {"a battle not marked", [] { HexArray[5][5].Battle = 0; }},
  };
  for (const Case& c : cases) {
    ResetModelState();
    SetMapBounds(MapCols, MapRows);
    NewGame();
    c.Craft();
    // Save expects WriteSaveGame to succeed even for these states; refusing them is the work of
    // LoadGameHeader.
    Save("bad.mg");
    ResetModelState();
    PlayMode = ModeSolitaire;
    std::snprintf(OpponentName, sizeof OpponentName, "Keep");
    HFILE f = _lopen("bad.mg", OF_READ);
    LoadResult r = LoadGameHeader(f);
    _lclose(f);
    EXPECT_FALSE(r.Ok()) << c.What;
    EXPECT_EQ(std::strncmp(r.Message, "Bad file format", 15), 0) << c.What << ": " << r.Message;
    EXPECT_EQ(PlayMode, ModeSolitaire) << c.What;
    EXPECT_STREQ(OpponentName, "Keep") << c.What;
  }
}

// The saved game holds no hexside counts: a resumed game starts them from zero, whatever the process
// held before.
TEST_F(SaveGameTest, ResumeStartsTheHexsideCountsAgain) {
  NewGame();
  Save();
  ResetModelState();
  SetMapBounds(MapCols, MapRows);
  // Planted after the reset, so zeros at the end can only come from the loaders. Resume would not
  // do here, as its own reset would clear the counts first.
  HexsideCounts[5][5][DirN] = 2;
  HexsideCounts[20][3][DirS] = 1;
  ResumeGame = 1;
  HFILE f = _lopen(SaveName, OF_READ);
  ASSERT_TRUE(LoadGameHeader(f).Ok());
  ASSERT_TRUE(ReadHexMapData(f).Ok());
  ASSERT_TRUE(InitUnitData(f).Ok());
  _lclose(f);
  EXPECT_EQ(HexsideCounts[5][5][DirN], 0);
  EXPECT_EQ(HexsideCounts[20][3][DirS], 0);
}

TEST_F(SaveGameTest, ShortFilesKeepTheirLoadersCodes) {
  NewGame();
  const auto good = Save();
  // A file cut behind its header passes LoadGameHeader, and the code then tells which section ran
  // out: a cut 100 bytes into the hex array gives 3. At 137 bytes LoadGameHeader itself refuses
  // the file, hence the -1 further down.
  struct Case {
    std::size_t Length;
    int Code;
  } cases[] = {
      {SaveHexArrayOffset + 100, 3}, {SaveUnitsOffset + 5, 5},      {SaveSideInfoOffset + 1, 6},
      {SaveHexStacksOffset + 24, 7}, {SaveExitZonesOffset + 2, 8}, {SaveSupplyMapOffset, 11},
      {SaveGameSize - 1, 12},
  };
  for (const Case& c : cases) {
    WriteBytes("short.mg", {good.begin(), good.begin() + static_cast<long>(c.Length)});
    EXPECT_EQ(Resume("short.mg"), c.Code) << c.Length;
  }
  WriteBytes("short.mg", {good.begin(), good.begin() + 137});
  EXPECT_EQ(Resume("short.mg"), -1);
}

TEST_F(SaveGameTest, UnterminatedTextFieldsStayInsideTheirFields) {
  NewGame();
  auto bytes = Save();
  // GameId has four bytes in the file and all are filled here; the loader has to keep three and
  // end the string. The 80-byte name keeps 79 in the same way.
  std::memcpy(bytes.data() + 4, "ABCD", 4);
  std::memset(bytes.data() + SaveNameOffset, 'n', 80);
  WriteBytes(SaveName, bytes);
  ASSERT_EQ(Resume(), 0);
  EXPECT_STREQ(GameId, "ABC");
  EXPECT_EQ(std::string(OpponentName), std::string(79, 'n'));
}

TEST_F(SaveGameTest, FailedWriteKeepsTheLastGoodSave) {
  NewGame();
  const auto good = Save();
  // Writing past the size limit raises SIGXFSZ, which by default ends the process; once ignored,
  // the write fails with an error instead. The limit of 40000 is sure to be hit, as the hex array
  // alone takes 29 * 27 * 56 = 43848 bytes.
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit comes down, so the case can put it back for the cases after it.
  rlimit limit{40000, saved.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  // Makes the new image differ from the good one, so the last check would notice a replaced file.
  TurnNumber = 99;
  SaveFileHandle = _lcreat(SaveName, 0);
  ASSERT_NE(SaveFileHandle, HFILE_ERROR);
  const bool wrote = WriteSaveGame();
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(wrote);
  EXPECT_EQ(SaveFileHandle, HFILE_ERROR);
  EXPECT_EQ(host.Count("ShowErrWn Error saving file"), 1);
  EXPECT_EQ(ReadBytes(SaveName), good);
}

// A save whose close cannot put the file in place (a folder took the name meanwhile) is a failed save:
// said so, and nothing of it left behind.
TEST_F(SaveGameTest, FailedCloseIsAFailedSave) {
  NewGame();
  SaveFileHandle = _lcreat(SaveName, 0);
  ASSERT_NE(SaveFileHandle, HFILE_ERROR);
  // The name is still free at this point, because the data goes to a .tmp file that takes the name
  // only at the close. A folder with something in it cannot be replaced by a file, so that last
  // step fails.
  std::filesystem::create_directories(std::string(SaveName) + "/inside");
  EXPECT_FALSE(WriteSaveGame());
  EXPECT_EQ(SaveFileHandle, HFILE_ERROR);
  EXPECT_EQ(host.Count("ShowErrWn Error saving file"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(SaveName));
  EXPECT_FALSE(std::filesystem::exists(std::string(SaveName) + ".tmp"));
}

TEST_F(SaveGameTest, NoOpenFileWritesNothing) {
  EXPECT_FALSE(WriteSaveGame());
  // Not even the title message or the error box is asked for when there is no file to write.
  EXPECT_TRUE(host.Calls.empty());
}

TEST_F(SaveGameTest, AutoSaveOnlyWhenOnAndNotByMail) {
  NewGame();
  int opened = 0;
  // Counts how often AutoSave asks for a file: once when it saves, and not at all when it is off
  // or the game goes by mail.
  host.OnOpenSaveGameFile = [&] {
    ++opened;
    SaveFileHandle = _lcreat("auto.mg", 0);
    return SaveFileHandle != HFILE_ERROR;
  };
  struct Case {
    std::uint8_t On;
    std::uint16_t Mode;
    bool Saves;
  } cases[] = {{0, ModeSolitaire, false}, {1, ModePBEM, false}, {1, ModeSolitaire, true}, {1, ModeInteractive, true}};
  for (const Case& c : cases) {
    AutoSaveGame = c.On;
    PlayMode = c.Mode;
    LastSaveStep = 0;
    PhasingSide = SideSoviet;
    opened = 0;
    std::remove("auto.mg");
    // The file was removed just before, so its size tells whether this very call wrote it;
    // LastSaveStep moves to 17 only together with a save.
    AutoSave(17);
    EXPECT_EQ(opened, c.Saves ? 1 : 0);
    EXPECT_EQ(LastSaveStep, c.Saves ? 17 : 0);
    EXPECT_EQ(ReadBytes("auto.mg").size(), c.Saves ? SaveGameSize : 0u);
  }
  EXPECT_EQ(LastSaveSide, SideSoviet);
}

TEST(FatalErrorBox, FormatsTagAndNumbers) {
  mgtest::RecordingHost host;
  // FatalError returns the host's answer, so the 7 has to come through unchanged.
  host.BoxResult = 7;
  EXPECT_EQ(FatalError("AUHex2", 0, 0), 7);
  EXPECT_EQ(FatalError("mvRoutine", -1, 12), 7);
  EXPECT_EQ(host.Calls, (std::vector<std::string>{"FatalError AUHex2 [0] [0]", "FatalError mvRoutine [-1] [12]"}));
}

}  // namespace
