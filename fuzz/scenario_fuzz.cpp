// The scenario files: any bytes are refused with the grids and the map's control unchanged, or set up
// the scenario on the real map with the real units. The input's first byte names the scenario (its
// three low bits: year 1941 + bits 1-2, winter when bit 0 is set); the rest is the file.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "fuzz/support/FuzzFiles.h"
#include "model/HexGeometry.h"
#include "model/HexMap.h"
#include "model/ModelState.h"
#include "model/Scenario.h"
#include "model/UnitData.h"

namespace {

// The real map and units as their loaders make them: what a set-up changes is put back from here.
THexRec gMap[HexCols][HexRows];
TUnitRec gUnits[2][UnitsPerSide];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzzfiles::UseBuiltData();
    ResetModelState();
    SetMapBounds(MapCols, MapRows);
    fuzzfiles::Require(ReadHexMapData(HFILE_ERROR).Ok(), "the terrain file");
    fuzzfiles::Require(InitUnitData(HFILE_ERROR).Ok(), "the unit file");
    std::copy_n(&HexArray[0][0], HexCols * HexRows, &gMap[0][0]);
    std::copy_n(&Units[0][0], 2 * UnitsPerSide, &gUnits[0][0]);
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  ScenYear = static_cast<std::int16_t>(1941 + ((data[0] >> 1) & 3));
  ScenSeason = data[0] & 1;
  Campaign = 0;
  ResumeGame = 0;
  HexArray[7][7].Control = 5;  // the mark a refused file must leave
  char name[32];
  ScenarioFileName(name, sizeof name);
  fuzzfiles::ServeInput(name, data + 1, size - 1);
  LoadResult r = LoadScenario();
  if (!r.Ok()) {
    if (HexArray[7][7].Control != 5 || AreaGrid[7][7] != 0 || r.Message[0] == 0) std::abort();
  } else {
    for (int col = 1; col <= MapCols; ++col)
      for (int row = 1; row <= MapRows; ++row)
        if (HexArray[col][row].Control < -1 || HexArray[col][row].Control > 1) std::abort();
  }
  // What a set-up changes: control, the grids, the units' status, steps and allowances.
  std::copy_n(&gMap[0][0], HexCols * HexRows, &HexArray[0][0]);
  std::copy_n(&gUnits[0][0], 2 * UnitsPerSide, &Units[0][0]);
  for (int col = 0; col < HexCols; ++col)
    for (int row = 0; row < HexRows; ++row) AreaGrid[col][row] = ScenControlGrid[col][row] = 0;
  return 0;
}
