// The game's own data files as the build makes them: every scenario and the campaign set up cleanly.
// Skipped while the build has not made the files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/HexMap.h"
#include "model/SaveGame.h"
#include "model/Scenario.h"
#include "model/UnitData.h"
#include "platform/sys/FileIo.h"
#include "tests/model/support/ModelFixture.h"
#include "tests/support/TestPaths.h"

namespace {

// Tests share the model's global state: NewGame fills it through the loaders, the assertions read
// it back, and the host's recorded calls show whether a loader raised an error box or asked to
// quit.
class RealDataTest : public mgtest::ModelTest {
 protected:
  void SetUp() override {
    auto dir = mgtest::DataDir();
    // Only the terrain, the unit data and the first and last scenario are probed. GTEST_SKIP
    // returns from SetUp and keeps the test body from running.
    for (const char* f : {TerrainFile, UnitDataFile, "ScenData/Sum41.DAT", "ScenData/Win44.DAT"})
      if (!std::filesystem::exists(dir / f)) GTEST_SKIP() << "no " << (dir / f).string() << " yet";
  }
  // The year, season and campaign flag are set before the loaders run. HFILE_ERROR stands where a
  // resumed game passes its open save file. A failed ASSERT skips the remaining loads but returns
  // from this helper only, so the calling test goes on.
  void NewGame(int year, std::uint32_t season, bool campaign) {
    ScenYear = static_cast<std::int16_t>(year);
    ScenSeason = season;
    Campaign = campaign;
    LoadResult map = ReadHexMapData(HFILE_ERROR);
    ASSERT_TRUE(map.Ok()) << map.Message;
    LoadResult units = InitUnitData(HFILE_ERROR);
    ASSERT_TRUE(units.Ok()) << units.Message;
    LoadResult scen = LoadScenario();
    ASSERT_TRUE(scen.Ok()) << scen.Message;
  }
  // Comparing with an empty list, rather than a count, makes a failure print the recorded calls
  // themselves.
  void ExpectNoBoxes(const std::string& what) {
    EXPECT_EQ(host.CallsStartingWith("FatalError"), std::vector<std::string>{}) << what;
    EXPECT_EQ(host.CallsStartingWith("AuditBox"), std::vector<std::string>{}) << what;
    EXPECT_EQ(host.Count("RequestQuit"), 0) << what;
  }
};

TEST_F(RealDataTest, EveryScenarioSetsUpWithoutABox) {
  for (int year = 1941; year <= 1944; ++year)
    for (std::uint32_t season : {SeasonSummer, SeasonWinter}) {
      ResetModelState();
      SetMapBounds(MapCols, MapRows);
      // Clearing the record for each scenario ties a box to the one that raised it.
      host.Calls.clear();
      NewGame(year, season, false);
      ExpectNoBoxes(std::to_string(year) + (season ? " winter" : " summer"));
      EXPECT_EQ(HexArray[19][26].Control, 0);
      for (int col = 1; col <= MapCols; ++col)
        for (int row = 1; row <= MapRows; ++row) {
          const THexRec& h = HexArray[col][row];
          // Either bit is enough: sea and blocked hexes must belong to neither side, which is
          // Control -1.
          if (h.BaseTerrain & (TerrainSea | TerrainBlocked)) {
            EXPECT_EQ(h.Control, -1) << col << "," << row;
          }
        }
    }
}

TEST_F(RealDataTest, CampaignPlacesEveryInitialUnit) {
  NewGame(1941, SeasonSummer, true);
  ExpectNoBoxes("campaign");
  EXPECT_EQ(CurDate, (TGameDate{1941, MonthJun, 1}));
  int placed = 0;
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= SideInfo[s].UnitCount; ++i) {
      const TUnitRec& u = Units[s][i];
      EXPECT_NE(u.Status, StatusInitial) << s << "/" << i;
      if (u.Status != StatusOnMap) continue;
      ++placed;
      ASSERT_TRUE(IsOnMap(u.Hex)) << s << "/" << i;
      const THexStack& st = HexStacks[u.Hex.Col][u.Hex.Row];
      // An overstacked unit is listed in the other side's half of the stack. For side 0 with Slot
      // 2 that is Ids[1][2], otherwise Ids[0][2].
      bool listed = u.Overstacked ? st.Ids[1 - s][u.Slot] == i : st.Ids[s][u.Slot] == i;
      EXPECT_TRUE(listed) << s << "/" << i;
    }
  // Without this, a set-up that placed no unit would skip the hex and stack checks and still pass.
  EXPECT_GT(placed, 0);
}

// Every new game the data can start, saved and resumed: the loader's checks refuse none of them, and the
// resumed game saves to the same bytes.
TEST_F(RealDataTest, NewGamesSavedAndResumedByteForByte) {
  struct Case {
    int Year;
    std::uint32_t Season;
    bool Campaign;
  } cases[] = {{1941, SeasonSummer, true},  {1941, SeasonSummer, false}, {1941, SeasonWinter, false},
               {1942, SeasonSummer, false}, {1942, SeasonWinter, false}, {1943, SeasonSummer, false},
               {1943, SeasonWinter, false}, {1944, SeasonSummer, false}, {1944, SeasonWinter, false}};
  for (const Case& c : cases) {
    const std::string what = (c.Campaign ? std::string("campaign") : std::to_string(c.Year)) + (c.Season ? " winter" : " summer");
    ResetModelState();
    SetMapBounds(MapCols, MapRows);
    NewGame(c.Year, c.Season, c.Campaign);
    const char* first = "first.mg";
    SaveFileHandle = _lcreat(first, 0);
    ASSERT_TRUE(WriteSaveGame()) << what;
    // Wiping the state between save and load keeps values of the first game from hiding something
    // the file fails to restore.
    ResetModelState();
    SetMapBounds(MapCols, MapRows);
    ResumeGame = 1;
    HFILE f = _lopen(first, OF_READ);
    LoadResult r = LoadGameHeader(f);
    // The three loaders read on from one handle, so their order matters, and the first failure
    // stops the rest. The handle is closed before the ASSERT can return.
    if (r.Ok()) r = ReadHexMapData(f);
    if (r.Ok()) r = InitUnitData(f);
    _lclose(f);
    ASSERT_TRUE(r.Ok()) << what << ": " << r.Message;
    ASSERT_TRUE(LoadScenario().Ok()) << what;
    EXPECT_EQ(Campaign, c.Campaign ? 1 : 0) << what;
    GameStep = ResumeStep;
    SaveFileHandle = _lcreat("again.mg", 0);
    ASSERT_TRUE(WriteSaveGame()) << what;
    EXPECT_EQ(mgtest::ReadBytes("again.mg"), mgtest::ReadBytes(first)) << what;
  }
}

}  // namespace
