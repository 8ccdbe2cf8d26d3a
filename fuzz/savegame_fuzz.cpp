// Saved games: any bytes are refused before anything changes, or load whole and can be played on by
// the rules that walk the whole state.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/support/FuzzFiles.h"
#include "model/HexControl.h"
#include "model/HexGeometry.h"
#include "model/HexMap.h"
#include "model/ModelState.h"
#include "model/SaveGame.h"
#include "model/Supply.h"
#include "model/UnitData.h"
#include "model/UnitMove.h"
#include "platform/sys/FileIo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    ResetModelState();
    return true;
  }();
  (void)ready;
  // A refused header leaves every global as it was: only the marks that show it are set again. A
  // whole load and the rules after it change nearly everything, so the state is reset after them.
  SetMapBounds(MapCols, MapRows);
  ResumeGame = 1;
  PlayMode = 2;
  std::memcpy(OpponentName, "Keep", 5);
  fuzzfiles::ServeInput("fuzz.mg", data, size);
  HFILE f = _lopen("fuzz.mg", OF_READ);
  if (f == HFILE_ERROR) std::abort();
  LoadResult header = LoadGameHeader(f);
  if (!header.Ok()) {
    _lclose(f);
    if (PlayMode != 2 || std::strcmp(OpponentName, "Keep") != 0) std::abort();
    return 0;
  }
  bool whole = ReadHexMapData(f).Ok() && InitUnitData(f).Ok();
  _lclose(f);
  if (whole) {
    if (OpponentName[NameLen - 1] != 0 || GameId[GameIdLen - 1] != 0) std::abort();
    SetMoveAllowances(0);
    SetMoveAllowances(1);
    HexControlChk();
    CalcSideSupply(0);
    CalcSideSupply(1);
    RecalcSupplySources();
  }
  DiscardSavedImage();
  ResetModelState();
  return 0;
}
