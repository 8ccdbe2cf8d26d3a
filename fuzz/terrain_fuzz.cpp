// The terrain file: any bytes are refused with nothing changed, or built into a hex array that a saved
// game of it would load again: every hexside agrees with its neighbour's, every value in range.

#include <cstdint>
#include <cstdlib>

#include "fuzz/support/FuzzFiles.h"
#include "model/HexGeometry.h"
#include "model/HexMap.h"
#include "model/ModelState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    ResetModelState();
    SetMapBounds(MapCols, MapRows);
    return true;
  }();
  (void)ready;
  // A load changes nothing when it fails and replaces the whole array when it succeeds: only the mark
  // that shows a failed load left the state alone is set again.
  gModel.HexArrayLoaded = false;
  HexArray[7][7].Control = 5;
  fuzzfiles::ServeInput(TerrainFile, data, size);
  LoadResult r = ReadHexMapData(HFILE_ERROR);
  if (!r.Ok()) {
    if (gModel.HexArrayLoaded || HexArray[7][7].Control != 5 || r.Message[0] == 0) std::abort();
    return 0;
  }
  if (!CheckHexArray(HexArray).Ok()) std::abort();
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row)
      if (HexArray[col][row].Control != -1) std::abort();
  return 0;
}
