// The scenario files: any bytes are refused with the grids and the map's control unchanged, or set up
// a scenario on a plain map.

#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>

#include "fuzz/support/FuzzFiles.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzfiles::EnterWorkFolder();
  mkdir("ScenData", 0755);
  ResetModelState();
  SetMapBounds(MapCols, MapRows);
  ScenYear = 1942;
  ScenSeason = SeasonWinter;
  HexArray[7][7].Control = 5;
  fuzzfiles::WriteInput("ScenData/Win42.DAT", data, size);
  LoadResult r = LoadScenario();
  if (!r.Ok()) {
    if (HexArray[7][7].Control != 5 || AreaGrid[7][7] != 0 || r.Message[0] == 0) std::abort();
    return 0;
  }
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row)
      if (HexArray[col][row].Control < -1 || HexArray[col][row].Control > 1) std::abort();
  return 0;
}
