#pragma once
// A new game on the real data files (the terrain, unit and scenario files the build makes), set up as
// the start-up sequence does it, with the supply nets of a new game. No test framework here: the
// benchmarks use it too.

#include <cstdint>
#include <string>

#include "model/HexControl.h"
#include "model/HexGeometry.h"
#include "model/HexMap.h"
#include "model/ModelState.h"
#include "model/Scenario.h"
#include "model/Supply.h"
#include "model/UnitData.h"
#include "model/Weather.h"
#include "platform/sys/FileLookup.h"

namespace mgtest {

// The data files are there to be read (the build has made them).
inline bool RealDataPresent() {
  return platform::FindFileForReading("mossgrov.ter") && platform::FindFileForReading("mgunit.dat") &&
         platform::FindFileForReading("ScenData\\Sum41.DAT");
}

// What the sequencer does to a new game before its deployment: the fixed dry roll copies every hex's
// BaseTerrain into Terrain, so exit boxes and cities hold their own bits there from then on (the file's
// word stays in Terrain until a roll).
inline void BeginNewGameTerrain() {
  CWRoll(2);
  Season = ScenSeason;
  SeasonYear = ScenYear;
}

// A new game of the scenario (year 1941..1944, season 0 summer or 1 winter) or of the campaign, its
// exit zones and supply nets refreshed. Empty on success, else what failed.
inline std::string SetUpRealGame(int year, std::uint32_t season, bool campaign = false) {
  ResetModelState();
  SetMapBounds(MapCols, MapRows);
  ScenYear = static_cast<std::int16_t>(year);
  ScenSeason = season;
  Campaign = campaign;
  LocalSide = SideGerman;
  OtherSide = SideSoviet;
  LoadResult r = ReadHexMapData(HFILE_ERROR);
  if (!r.Ok()) return std::string("ReadHexMapData: ") + r.Message;
  r = InitUnitData(HFILE_ERROR);
  if (!r.Ok()) return std::string("InitUnitData: ") + r.Message;
  r = LoadScenario();
  if (!r.Ok()) return std::string("LoadScenario: ") + r.Message;
  BeginNewGameTerrain();
  RecalcSupplySources();
  return {};
}

// Supply of both sides and control as a turn computes them.
inline void SupplyAndControl() {
  CalcSideSupply(SideSoviet);
  CalcSideSupply(SideGerman);
  HexControlChk();
}

}  // namespace mgtest
