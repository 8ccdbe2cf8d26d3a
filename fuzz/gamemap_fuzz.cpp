// The map picture: any bytes load whole or give one of the loader's codes and leave nothing behind.
// Each input is read twice: as the campaign map (small inputs stop at "too small" or earlier) and as a
// map of one hex at the Op scale, which a picture of 39 x 50 pixels fills, so small seeds load whole.

#include <cstdint>
#include <cstdlib>

#include "display/GameMap.h"
#include "display/MapScale.h"
#include "fuzz/support/FuzzFiles.h"

namespace {

bool KnownCode(std::int32_t code) {
  switch (code) {
    case MapLoaded: case MapCannotOpen: case MapNotBmp: case MapNoMemory: case MapBadHeader:
    case MapNoBitmap: case MapRowsRefused: case MapUnsupported: case MapTooSmall: case MapTruncated:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every header goes to the loader: it refuses rows the input does not hold before it makes room.
  fuzzfiles::ServeInput("Mossgrov.bmp", data, size);

  const int code = OpenGameMap("Mossgrov.bmp");
  if (!KnownCode(code)) std::abort();
  if ((GameMap != nullptr) != (code == MapLoaded)) std::abort();
  if (GameMap && (GameMap->Bitmap->Width() < GameMap->ImageW || GameMap->Bitmap->Height() < GameMap->ImageH ||
                  GamePalette != GameMap->Palette))
    std::abort();
  CloseGameMap();

  TGameMap small("Mossgrov.bmp", 0, OpScale, TacScale, 1, 1);
  if (!KnownCode(small.Error) || small.Error == MapCannotOpen) std::abort();
  if (small.Error == MapLoaded) {
    if (!small.Bitmap || !small.Palette || small.Bitmap->Width() < 39 || small.Bitmap->Height() < 50)
      std::abort();
    POINT p;
    small.HexToMapPixel({1, 1}, p);
    if (p.x != 0 || p.y != 0) std::abort();
  }
  return 0;
}
