#pragma once
// Victory points of both sides and the level of the result. The victory window shows the standings.

#include <cstdint>

struct VictoryStandings {
  bool Final = false;  // the scenario has ended: both sides' HQ points count in the totals
  std::int16_t Prod[2] = {};
  std::int16_t HQs[2] = {};
  std::int16_t Total[2] = {};
  std::int16_t Elim[2] = {};
  std::int16_t Unsup[2] = {};
  std::int16_t Unbuilt[2] = {};
  std::int16_t Rest[2] = {};
  std::int16_t W41[2] = {};
  std::uint8_t NoDecision = 0;
  std::uint8_t Winter1944 = 0;
  std::int16_t Handicap = 0;
  std::int16_t Margin = 0;
};

// Fills the standings (all but Final) and sets VictoryWinner and VictoryLevel.
void CalcVictory(VictoryStandings* v);

// The German handicap for the current season.
int GetHandicap();

// The level a margin between the totals gives.
int VictoryLevelOfMargin(int margin);
