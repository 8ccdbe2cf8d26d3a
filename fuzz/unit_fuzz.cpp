// The unit file: any bytes are refused with nothing changed, or give units that a scenario's order of
// battle and the campaign's placing take without going out of their tables or round for ever.

#include <cstdint>
#include <cstdlib>

#include "fuzz/support/FuzzFiles.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/Scenario.h"
#include "model/UnitData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzfiles::EnterWorkFolder();
  ResetModelState();
  SetMapBounds(MapCols, MapRows);
  Units[0][1].Steps = 3;
  fuzzfiles::WriteInput(UnitDataFile, data, size);
  LoadResult r = InitUnitData(HFILE_ERROR);
  if (!r.Ok()) {
    if (gModel.UnitsLoaded || Units[0][1].Steps != 3 || r.Message[0] == 0) std::abort();
    return 0;
  }
  ScenYear = static_cast<std::int16_t>(1941 + (size ? data[0] % 4 : 0));
  ScenSeason = size > 1 ? data[1] % 2 : 0;
  CalcUnitMix();
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= SideInfo[s].UnitCount; ++i)
      if (Units[s][i].Status == StatusReinforcement) Units[s][i].Status = StatusInitial;
  Campaign = 1;
  CampaignScen();
  return 0;
}
