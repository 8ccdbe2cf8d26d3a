#include "display/VictoryWin.h"

#include <cstdio>

#include "model/ModelState.h"

TCellGrid VictoryWinCells(const VictoryStandings& v, bool final) {
  TCellGrid g(3, 10);
  const char* heads[10] = {"Side", "Prod", "HQ's", "Elim", "Unbuilt", "Unsup", "Rest", "W41*", "HC", "Total"};
  for (int c = 0; c < 10; ++c) g.Set(0, c, heads[c]);
  for (int s = 0; s < 2; ++s) {
    const int r = s + 1;
    const bool shown = final || s == LocalSide || PlayMode == ModeSolitaire;
    g.Set(r, 0, s == 0 ? "Soviets" : "Germans");
    g.Set(r, 1, std::to_string(v.Prod[s]));
    g.Set(r, 2, shown ? std::to_string(v.HQs[s]) : "??");
    g.Set(r, 3, std::to_string(v.Elim[s]));
    g.Set(r, 4, std::to_string(v.Unbuilt[s]));
    g.Set(r, 5, std::to_string(v.Unsup[s]));
    g.Set(r, 6, s == SideGerman ? std::to_string(v.Rest[s]) : " ");
    g.Set(r, 7, s == SideSoviet ? std::to_string(v.W41[s]) : " ");
    if (s == SideGerman)
      g.Set(r, 8, v.Winter1944 ? "**" : std::to_string(v.Handicap));
    else
      g.Set(r, 8, " ");
    if (v.Winter1944)
      g.Set(r, 9, "**");
    else
      g.Set(r, 9, std::to_string(v.Total[s]) + (shown ? "" : "+"));
  }
  return g;
}

std::string VictoryLevelText(const VictoryStandings& v) {
  static const char* const words[4] = {"Draw", "Marginal", "Major", "Decisive"};
  std::string text = "Victory Level : ";
  if (VictoryLevel != 0) text += VictoryWinner == SideSoviet ? "Soviet " : "German ";
  if (v.NoDecision) return text + "Unknown";
  const int level = VictoryLevel >= 0 && VictoryLevel <= 3 ? VictoryLevel : 0;
  char margin[16];
  std::snprintf(margin, sizeof margin, " +%d", v.Margin);
  return text + words[level] + margin;
}
