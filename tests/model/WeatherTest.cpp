/*
 * Checks what a weather roll does to the model: the weather it picks for the month, the terrain it
 * rewrites, the HQ values that follow and the messages sent or shown. The tests write the global
 * model state directly, call a model function, then read the globals or the fixture's host log
 * back. The fixture resets that state before and after a test, but table cases within one test
 * share it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "model/Weather.h"
#include "tests/model/support/ModelFixture.h"

namespace {

using mgtest::ModelTest;
using WeatherTest = ModelTest;

TEST_F(WeatherTest, WeatherByMonthAndRoll) {
  struct Case {
    std::uint16_t Month;
    std::int16_t Roll;
    std::uint32_t Weather;
  } cases[] = {
      {MonthMar, 7, WeatherMud},  {MonthMar, 8, WeatherSnow}, {6, 2, WeatherDry},     {6, 11, WeatherDry},
      {MonthMay, 12, WeatherDry}, {MonthMay, 11, WeatherMud}, {MonthApr, 12, WeatherMud}, {MonthJan, 3, WeatherSnow},
      {MonthDec, 8, WeatherSnow}, {MonthNov, 9, WeatherMud},  {MonthOct, 4, WeatherDry},
  };
  for (const Case& c : cases) {
    CurDate = {1942, c.Month, 1};
    CWRoll(c.Roll);
    EXPECT_EQ(Weather, c.Weather) << "month " << c.Month << " roll " << c.Roll;
  }
  // The rolls in the table run from 2 to 12, so none may take the error path that 13 takes below.
  EXPECT_EQ(host.Count("FatalError"), 0);
}

TEST_F(WeatherTest, TerrainFollowsTheWeather) {
  THexRec& forest = HexArray[5][5];
  forest.BaseTerrain = forest.Terrain = TerrainForest;
  THexRec& marsh = HexArray[6][6];
  marsh.BaseTerrain = marsh.Terrain = TerrainMarsh | TerrainRail;
  CurDate = {1942, MonthApr, 1};
  CWRoll(7);
  EXPECT_EQ(forest.Terrain, TerrainMarsh);
  EXPECT_EQ(forest.BaseTerrain, TerrainForest);
  CurDate = {1942, MonthJan, 1};
  CWRoll(7);
  // Only the terrain kind changes; the rail bit in the same word must survive.
  EXPECT_EQ(marsh.Terrain, TerrainForest | TerrainRail);
  EXPECT_EQ(forest.Terrain, TerrainForest);
  CurDate = {1942, 6, 1};
  CWRoll(7);
  // Terrain held forest with rail after January, so getting marsh back proves that it is rebuilt
  // from BaseTerrain.
  EXPECT_EQ(marsh.Terrain, TerrainMarsh | TerrainRail);
}

TEST_F(WeatherTest, RollOutOfRangeIsReportedAndUsed) {
  CurDate = {1942, MonthMar, 1};
  CWRoll(13);
  // Compares the whole log, so a second report would fail too.
  EXPECT_EQ(host.Calls, std::vector<std::string>{"FatalError CWRoll [0] [0]"});
  EXPECT_EQ(Weather, WeatherMud);
}

TEST_F(WeatherTest, RollIsTwoDiceSentAndAwaited) {
  std::srand(7);
  // Replays the seeded sequence: two values of 0 to 5 plus 2 give a roll of 2 to 12.
  int a = std::rand() % 6, b = std::rand() % 6;
  std::srand(7);
  RollWeather();
  EXPECT_EQ(WeatherRoll, static_cast<std::uint32_t>(a + b + 2));
  ASSERT_EQ(host.Sent.size(), 1u);
  EXPECT_EQ(host.Sent[0].Type, MsgWeatherRoll);
  EXPECT_TRUE(host.Sent[0].Waited);
  // The roll travels as two bytes, low byte first; the high byte is 0 as the sum never passes 12.
  EXPECT_EQ(host.Sent[0].Data, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(a + b + 2), 0}));
}

TEST_F(WeatherTest, HQValue) {
  struct Case {
    std::uint16_t Side;
    std::uint16_t Flags;
    std::uint32_t Weather;
    std::int16_t Turn;
    std::int16_t Value;
    std::uint8_t Disrupted;
  } cases[] = {
      {SideGerman, 0, WeatherSnow, 3, 2, 1},
      {SideSoviet, UnitFlagSupreme, WeatherSnow, 3, 6, 0},
      {SideSoviet, 0, WeatherMud, 3, 2, 1},
      {SideGerman, UnitFlagSupreme, WeatherDry, 3, 6, 0},
      {SideSoviet, 0, WeatherDry, 1, 2, 1},  // Summer 1941's first turn
      {SideGerman, 0, WeatherDry, 1, 3, 0},
  };
  // The two turn 1 cases depend on this scenario.
  ScenYear = 1941;
  ScenSeason = SeasonSummer;
  for (const Case& c : cases) {
    TUnitRec hq;
    hq.Side = c.Side;
    hq.Type = UnitHQ;
    hq.Flags = c.Flags;
    hq.Steps = 3;
    Weather = c.Weather;
    TurnNumber = c.Turn;
    CalcHQVal(&hq);
    EXPECT_EQ(hq.HQValue, c.Value);
    EXPECT_EQ(hq.HQDisrupted, c.Disrupted);
  }
}

TEST_F(WeatherTest, BlitzHQs) {
  SideInfo[SideGerman].FirstHQ = 52;
  SideInfo[SideGerman].LastHQ = 56;
  for (int i = 52; i <= 56; ++i) {
    Units[SideGerman][i].Type = UnitHQ;
    Units[SideGerman][i].Steps = 3;
  }
  EXPECT_FALSE(ChkBlitzHQs(SideGerman));
  Units[SideGerman][54].HQBlitz = 1;
  EXPECT_TRUE(ChkBlitzHQs(SideGerman));
  EXPECT_FALSE(ChkBlitzHQs(SideSoviet));
  PhasingSide = SideGerman;
  EXPECT_TRUE(StartBlitzHQs());
  EXPECT_EQ(Units[SideGerman][54].HQActive, 1);
  EXPECT_EQ(Units[SideGerman][54].HQBlitz, 0);
  EXPECT_EQ(Units[SideGerman][54].HQValue, 3);
  // The first call turned the HQBlitz mark into HQActive and cleared it, so a second finds nothing
  // to start.
  EXPECT_FALSE(StartBlitzHQs());
}

TEST_F(WeatherTest, WeatherMessageAndFirstPlayer) {
  CurDate = {1941, MonthJun, 2};
  Weather = WeatherSnow;
  ShowWeatherMsg();
  EXPECT_EQ(host.Calls, std::vector<std::string>{"ShowMsgDlg 6 Jun II 1941\r\nWeather is SNOW\n\nGerman HQ's disrupted"});
  EXPECT_EQ(GetFirstPlayer(), SideSoviet);
  Weather = WeatherMud;
  EXPECT_EQ(GetFirstPlayer(), SideGerman);
}

}  // namespace
