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

std::int64_t Field32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The loader makes the device bitmap before it reads the rows; a header asking for more than a few
  // times the real map's area only spends the fuzzer's memory.
  if (size >= 26 && Field32(data + 18) * Field32(data + 22) > 8 * 1024 * 1024) return 0;
  fuzzfiles::EnterWorkFolder();
  fuzzfiles::WriteInput("Mossgrov.bmp", data, size);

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
