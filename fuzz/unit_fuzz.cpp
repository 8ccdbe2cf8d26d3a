// The unit file: any bytes are refused with nothing changed, or give units that a scenario's order of
// battle and the campaign's placing take on the real map without going out of their tables or round
// for ever.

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

// The real map as ReadHexMapData builds it, and the date a game starts on: what placing units changes
// is put back from here.
THexRec gMap[HexCols][HexRows];
TGameDate gStartDate;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzzfiles::UseBuiltData();
    ResetModelState();
    SetMapBounds(MapCols, MapRows);
    fuzzfiles::Require(ReadHexMapData(HFILE_ERROR).Ok(), "the terrain file");
    std::copy_n(&HexArray[0][0], HexCols * HexRows, &gMap[0][0]);
    gStartDate = CurDate;
    return true;
  }();
  (void)ready;
  // A load replaces every unit and empties the stacks; only the mark of a failed load is set again.
  gModel.UnitsLoaded = false;
  Units[0][1].Steps = 3;
  fuzzfiles::ServeInput(UnitDataFile, data, size);
  LoadResult r = InitUnitData(HFILE_ERROR);
  if (!r.Ok()) {
    if (gModel.UnitsLoaded || Units[0][1].Steps != 3 || r.Message[0] == 0) std::abort();
    return 0;
  }
  CurDate = gStartDate;
  ScenYear = static_cast<std::int16_t>(1941 + (size ? data[0] % 4 : 0));
  ScenSeason = size > 1 ? data[1] % 2 : 0;
  CalcUnitMix();
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= SideInfo[s].UnitCount; ++i)
      if (Units[s][i].Status == StatusReinforcement) Units[s][i].Status = StatusInitial;
  Campaign = 1;
  CampaignScen();
  // What the placing changed: the map's control and hex flags, the areas and their cursors.
  std::copy_n(&gMap[0][0], HexCols * HexRows, &HexArray[0][0]);
  for (auto& column : AreaGrid)
    for (auto& cell : column) cell = 0;
  return 0;
}
