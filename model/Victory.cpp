/*
 * Scores both sides from the shared unit, side and season state and turns the score into a winner
 * and a level. CalcVictory adds up each side's points, with the handicap going to the Germans
 * alone, and grades the gap between the totals. Winter 1944 ignores the totals and goes by the
 * date and German supply. The verdict goes into the globals VictoryWinner and VictoryLevel.
 */
#include "model/Victory.h"

#include "model/ModelState.h"
#include "model/Production.h"
#include "model/Satellites.h"

// SeasonYear runs from June to May, so January 1943 still counts as winter 1942 and gives -15. A
// negative value lowers the German total.
int GetHandicap() {
  const bool winter = Season == SeasonWinter;
  const int year = SeasonYear;
  if (year <= 1941) return winter ? -30 : -40;
  if (year == 1942) return winter ? -15 : -30;
  if (year == 1943) return winter ? 10 : -10;
  return winter ? 0 : 50;
}

// Expects the absolute gap: 5 is a draw, 6 to 15 marginal, 16 to 25 major, 26 and up decisive.
int VictoryLevelOfMargin(int margin) {
  if (margin < 6) return VictoryDraw;
  if (margin < 16) return VictoryMarginal;
  if (margin < 26) return VictoryMajor;
  return VictoryDecisive;
}

void CalcVictory(VictoryStandings* v) {
  // Final is the caller's input and must survive the reset, which keeps points from piling up over
  // repeated calls.
  const bool final = v->Final;
  *v = VictoryStandings{};
  v->Final = final;
  v->Winter1944 = SeasonYear == 1944 && Season == SeasonWinter;

  if (SeasonYear == 1941 && Season == SeasonWinter) {
    int steps = 0;
    const TSideRec& g = SideInfo[SideGerman];
    // With 9 HQ steps on the map the Soviets gain 14 - 9 = 5 points; with 16 they gain 0.
    for (int i = g.FirstHQ; i <= g.LastHQ; ++i)
      if (i >= 1 && i < UnitsPerSide && Units[SideGerman][i].Status == StatusOnMap) steps += Units[SideGerman][i].Steps;
    // A shortfall is never negative: strong German HQs already score in the German HQ points.
    const int shortfall = 14 - steps;
    v->W41[SideSoviet] = static_cast<std::int16_t>(shortfall > 0 ? shortfall : 0);
  }

  for (int s = 0; s < 2; ++s) {
    const bool german = s == SideGerman;
    v->Prod[s] = static_cast<std::int16_t>(CalcProduction(s));
    const TSideRec& info = SideInfo[s];
    for (int i = info.FirstHQ; i <= info.LastHQ; ++i) {
      if (i < 1 || i >= UnitsPerSide) continue;
      const TUnitRec& hq = Units[s][i];
      // A 3-step HQ on the map is worth 6 points and an eliminated one costs 4; an HQ in another
      // status counts nothing here.
      if (hq.Status == StatusOnMap) v->HQs[s] = static_cast<std::int16_t>(v->HQs[s] + 2 * hq.Steps);
      if (hq.Status == StatusEliminated) v->HQs[s] = static_cast<std::int16_t>(v->HQs[s] - 4);
    }
    for (int i = 1; i <= info.UnitCount && i < UnitsPerSide; ++i) {
      const TUnitRec& u = Units[s][i];
      if (u.Status == StatusEliminated && u.Type != UnitHQ) v->Elim[s] = static_cast<std::int16_t>(v->Elim[s] - (german ? 2 : 1));
      if (german && IsSatelliteRestricted(&u)) v->Rest[s] = static_cast<std::int16_t>(v->Rest[s] - 1);
      if (u.Status == StatusOnMap && !u.Supplied) v->Unsup[s] = static_cast<std::int16_t>(v->Unsup[s] - 1);
      if (u.Status == StatusReinforcement && DateLE(u.Arrival, CurDate))
        v->Unbuilt[s] = static_cast<std::int16_t>(v->Unbuilt[s] - (german ? 2 : 1));
    }
    int total = v->Prod[s] + v->Elim[s] + v->Unsup[s] + v->Unbuilt[s] + v->Rest[s] + v->W41[s];
    // The opponent's HQ strength stays hidden until the standings are final.
    if (final || s == LocalSide || PlayMode == ModeSolitaire) total += v->HQs[s];
    if (german) {
      v->Handicap = static_cast<std::int16_t>(GetHandicap());
      total += v->Handicap;
    }
    v->Total[s] = static_cast<std::int16_t>(total);
  }

  if (!v->Winter1944) {
    // Before the end, a two-copy game leaves out the opponent's HQ points, so this interim verdict
    // can differ between the copies.
    const int soviet = v->Total[SideSoviet], german = v->Total[SideGerman];
    // Equal totals name the Germans here, but the margin of 0 makes the level a draw.
    VictoryWinner = soviet > german ? SideSoviet : SideGerman;
    const int margin = soviet > german ? soviet - german : german - soviet;
    v->Margin = static_cast<std::int16_t>(margin);
    VictoryLevel = static_cast<std::int16_t>(VictoryLevelOfMargin(margin));
    return;
  }
  bool germanSupplied = false;
  for (int i = 1; i <= SideInfo[SideGerman].UnitCount && i < UnitsPerSide; ++i) {
    const TUnitRec& u = Units[SideGerman][i];
    if (u.Status == StatusOnMap && u.Supplied) germanSupplied = true;
  }
  if (!germanSupplied) {
    // The German collapse is a Soviet win only early in the season; later the Germans held long enough.
    VictoryLevel = VictoryMajor;
    VictoryWinner = (CurDate.Month == MonthDec || CurDate.Month == MonthJan) ? SideSoviet : SideGerman;
  } else if (CurDate.Month == MonthMay) {
    VictoryLevel = VictoryDecisive;
    VictoryWinner = SideGerman;
  } else {
    VictoryLevel = VictoryDraw;
    v->NoDecision = 1;
  }
}
