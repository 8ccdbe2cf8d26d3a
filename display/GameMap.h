#pragma once
// The map picture ("Mossgrov.bmp", the whole map at the Tac scale) with its palette, and the map's
// geometry at the picture's scale.

#include <cstdint>
#include <memory>

#include "display/MapScale.h"
#include "model/HexPos.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/GdiObjects.h"

// Results of loading the picture.
enum GameMapError : std::int32_t {
  MapLoaded = 0,
  MapCannotOpen = 1,
  MapNotBmp = 2,
  MapNoMemory = 3,
  MapBadHeader = 4,         // information header not 40 bytes, or a zero row size
  MapNoBitmap = 7,          // no colour table, or the device bitmap cannot be made
  MapRowsRefused = 8,
  MapUnsupported = 9,       // compressed, or a colour count other than 2, 16 or 256
  MapTooSmall = 11,
  MapTruncated = 12,        // the file ends before its last pixel row
  MapAlreadyOpen = -99,
  MapNoObject = -999,
};

// The largest picture side accepted; a larger one cannot be made into a device bitmap.
constexpr int MaxMapPictureSide = 16384;

class TGameMap {
 public:
  TGameMap(const char* fileName, std::int32_t imageScale, const TMapScale& op, const TMapScale& tac,
           std::int16_t cols, std::int16_t rows);
  ~TGameMap();
  TGameMap(const TGameMap&) = delete;
  TGameMap& operator=(const TGameMap&) = delete;

  void HexToMapPixel(const THexPos& hex, POINT& out) const;

  std::int32_t ImageScale;
  std::int16_t Cols, Rows;
  TMapScale Scale[2];
  TMapScale* Native;
  std::int32_t ImageW = 0, ImageH = 0;
  TBitmap* Bitmap = nullptr;
  TPalette* Palette = nullptr;
  std::int32_t Error = 0;
  TDib* Dib = nullptr;

 private:
  std::int32_t ReadPicture(HFILE file);
};

struct TGameMapState {
  TGameMap* GameMap = nullptr;
  TPalette* GamePalette = nullptr;  // the map's palette; every window that draws the map realizes it
};
inline TGameMapState gGameMap;
inline auto& GameMap = gGameMap.GameMap;
inline auto& GamePalette = gGameMap.GamePalette;

// 0, or an error code; on success GameMap and GamePalette are set.
int OpenGameMap(const char* fileName);
void CloseGameMap();
