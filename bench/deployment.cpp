// The rules of the deployment, production and HQ activation phases on the real map, each beside the
// plainest pass over the same data: entry capacities beside one walk of the hex array, the checks of
// a finished deployment beside one walk of the side's units, an HQ's command refresh beside the
// command traces of the same units.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "model/GameHost.h"
#include "model/HQCommand.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/Weather.h"
#include "phases/DeployChecks.h"
#include "phases/HQActChecks.h"
#include "phases/ProdChecks.h"
#include "tests/game/phases/support/ScriptedDeployer.h"
#include "tests/model/support/RealGame.h"

namespace {

bool Load(int year, std::uint32_t season, bool campaign) {
  setenv("MOSSGROVE_DATA_DIR", MG_DATA_DIR, 0);
  SetGameHost(&NullGameHost());
  return mgtest::RealDataPresent() && mgtest::SetUpRealGame(year, season, campaign).empty();
}

void BM_ComputeEntryCaps(benchmark::State& state) {
  if (!Load(1941, SeasonSummer, true)) return state.SkipWithError("no data files");
  mgtest::SupplyAndControl();
  TEntryCaps caps;
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ComputeEntryCaps(side, caps);
    benchmark::DoNotOptimize(caps);
  }
}

// The baseline: one pass over the hex array reading what the capacities read.
void BM_HexArrayPass(benchmark::State& state) {
  if (!Load(1941, SeasonSummer, true)) return state.SkipWithError("no data files");
  for (auto _ : state) {
    int n = 0;
    for (int c = 1; c <= MapCols; ++c)
      for (int r = 1; r <= MapRows; ++r) {
        const THexRec& h = HexArray[c][r];
        n += (h.Control == 0) + h.City + (SupplyMap[c][r][0] & SupplyRail);
      }
    benchmark::DoNotOptimize(n);
  }
}

// Summer 1942, the Soviet side deployed by the rules.
bool DeployedSide() {
  if (!Load(1942, SeasonSummer, false)) return false;
  LocalSide = SideSoviet;
  for (int i = 1; i <= SideInfo[SideSoviet].UnitCount; ++i) {
    TUnitRec& u = Units[SideSoviet][i];
    if (u.Status != StatusOnMap) continue;
    const THexPos h = mgtest::ChooseDeployHex(&u);
    if (!h.Col || !AUHex(&u, h)) return false;
  }
  return VerifyDeploymentCheck(SideSoviet, true).Text == nullptr;
}

void BM_VerifyDeployment(benchmark::State& state) {
  if (!DeployedSide()) return state.SkipWithError("the side did not deploy");
  for (auto _ : state) benchmark::DoNotOptimize(VerifyDeploymentCheck(SideSoviet, true));
}

void BM_SideUnitsPass(benchmark::State& state) {
  if (!DeployedSide()) return state.SkipWithError("the side did not deploy");
  for (auto _ : state) {
    int n = 0;
    for (int i = 1; i <= SideInfo[SideSoviet].UnitCount; ++i) {
      const TUnitRec& u = Units[SideSoviet][i];
      n += u.Status + u.Hex.Col + HexStacks[u.Hex.Col][u.Hex.Row].Count[SideSoviet];
    }
    benchmark::DoNotOptimize(n);
  }
}

// The campaign's first German HQ, active; the units it may command.
TUnitRec* ActiveHQ() {
  if (!Load(1941, SeasonSummer, true)) return nullptr;
  const TSideRec& s = SideInfo[SideGerman];
  for (int i = s.FirstHQ; i <= s.LastHQ; ++i) {
    TUnitRec& hq = Units[SideGerman][i];
    if (hq.Status != StatusOnMap || (hq.Flags & UnitFlagSupreme)) continue;
    CalcHQVal(&hq);
    hq.HQActive = 1;
    return &hq;
  }
  return nullptr;
}

void ClearCommand() {
  for (int i = 1; i <= SideInfo[SideGerman].UnitCount; ++i) Units[SideGerman][i].InCommand = 0;
}

void BM_ActivateHQCommandRefresh(benchmark::State& state) {
  TUnitRec* hq = ActiveHQ();
  if (!hq) return state.SkipWithError("no HQ");
  for (auto _ : state) {
    ClearCommand();
    benchmark::DoNotOptimize(GiveCommandFrom(hq).size());
  }
}

// The baseline: the model's command trace of each unit within the HQ's value of it.
void BM_CommandTracesOfTheSameUnits(benchmark::State& state) {
  TUnitRec* hq = ActiveHQ();
  if (!hq) return state.SkipWithError("no HQ");
  std::vector<TUnitRec*> near;
  for (int i = 1; i <= SideInfo[SideGerman].UnitCount; ++i) {
    TUnitRec& u = Units[SideGerman][i];
    if (u.Status == StatusOnMap && IsOnMap(u.Hex) && HexDistance(u.Hex, hq->Hex) <= hq->HQValue) near.push_back(&u);
  }
  for (auto _ : state) {
    ClearCommand();
    int n = 0;
    for (TUnitRec* u : near) n += IsUnitInHQRange(u, true);
    benchmark::DoNotOptimize(n);
  }
}

}  // namespace

BENCHMARK(BM_ComputeEntryCaps)->Arg(0)->Arg(1);
BENCHMARK(BM_HexArrayPass);
BENCHMARK(BM_VerifyDeployment);
BENCHMARK(BM_SideUnitsPass);
BENCHMARK(BM_ActivateHQCommandRefresh);
BENCHMARK(BM_CommandTracesOfTheSameUnits);
