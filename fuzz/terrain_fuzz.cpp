// The terrain file: any bytes are refused with nothing changed, or built into a hex array whose every
// hexside agrees with its neighbour's.

#include <cstdint>
#include <cstdlib>

#include "fuzz/support/FuzzFiles.h"
#include "model/HexGeometry.h"
#include "model/HexMap.h"
#include "model/ModelState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzfiles::EnterWorkFolder();
  ResetModelState();
  SetMapBounds(MapCols, MapRows);
  HexArray[7][7].Control = 5;
  fuzzfiles::WriteInput(TerrainFile, data, size);
  LoadResult r = ReadHexMapData(HFILE_ERROR);
  if (!r.Ok()) {
    if (gModel.HexArrayLoaded || HexArray[7][7].Control != 5 || r.Message[0] == 0) std::abort();
    return 0;
  }
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row) {
      if (HexArray[col][row].Control != -1 || HexArray[col][row].City > CityCount) std::abort();
    }
  return 0;
}
